// Small value rules that several feeds and the photo tagging share: the ad
// reference that identifies a vehicle on the portals, and brand, model and
// number clean-ups. Texts are Windows-1252; comparisons count letter case
// unless stated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace quorlix {

// "VW", "VU" and "VUL", exactly, become "Volkswagen"; anything else is kept.
std::string NormalizeBrand(std::string_view brand);

// The two-digit week of the ad references. Weeks run from Sunday to Saturday;
// week 1 holds 1 January when that falls on Sunday to Wednesday. The time of
// day counts: after noon a date belongs to the next day, so a Saturday
// afternoon is already in the following week. A week 0 is the last week of the
// year before and a week 53 (unless the year began on a Wednesday) the first
// week of the next. Around a leap year that begins on a Tuesday these two rules
// refer to each other (28 December to 3 January); those days are week "53".
std::string WeekNumber(TDateTime moment);

// Two letters for a site or place name: its first character and its last one
// lower-cased ("Marlow" gives "Mw"); with a hyphen not too near the end, the
// first character and the one after the hyphen ("Port-Elise" gives "PE").
// Empty for a name shorter than two characters.
std::string ShortCode(std::string_view name);

// The ad reference of a vehicle, to which each feed appends its own record
// number: the first two characters of the category, the site's code, then the
// place's code when the vehicle stands elsewhere than at its site, then the
// week of `now` (no week for the SITAUTOPRO feed). "Mw23", "UtMwDe23".
std::string BuildAdReference(std::string_view feedName, std::string_view category,
                             std::string_view site, std::string_view place,
                             TDateTime now = Now());

// The whole number at the head of a text, up to its first blank or lower-case
// "p" ("5p", "5 portes" and "5" give 5); `fallback` when that part is empty or
// not a decimal integer.
std::int32_t LeadingInteger(std::string_view text, std::int32_t fallback);

// The model text without the word (in any letter case, and also in its form
// with "e" for "é") where the word is followed by a blank, trimmed:
// ("Coupe 308 CC", "Coupé") gives "308 CC".
std::string CleanModelVersion(std::string_view text, std::string_view word);

// A code list holds codes each enclosed in ";" (";ABS;ESP;"): the code is in
// it when ";" + code + ";" occurs, letter case counting.
bool InCodeList(std::string_view list, std::string_view code);

// The words before a seller's phone number: "Tél : " for the name STANDARD (in
// any letter case), otherwise "Contactez " + name + " au ".
std::string ContactLeadIn(std::string_view contactName);

}  // namespace quorlix
