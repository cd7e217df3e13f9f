/*
 * Computes the ad reference and cleans up brand, model and number values. `WeekNumber` gets a raw
 * week count from `WeekInYear`, and `WeekOf` moves a week-0 or week-53 date into the neighbouring
 * year until the count settles. `ShortCode` turns a name into two letters. `BuildAdReference`
 * joins the category's first two characters, the site code, an optional place code and the week.
 * The other helpers depend only on their arguments.
 */
#include "fields/value_helpers.h"

#include <cmath>

#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "platform/cp1252.h"
#include "platform/number_format.h"

namespace quorlix {
namespace {

// A raw week count that may still be 0 or 53, with the weekday of 1 January that `WeekOf` needs to
// settle it.
struct RawWeek {
  int year;
  int weekday;  // of 1 January, Sunday = 0
  int week;
};

RawWeek WeekInYear(TDateTime moment) {
  int year, month, day;
  DecodeDate(moment, year, month, day);
  const TDateTime january1 = EncodeDate(year, 1, 1);
  const int weekday = DayOfWeek(january1) - 1;
  // Days since 1 January, the time of day rounding to the nearest day and an
  // exact noon to the even one (the rounding mode is round-half-even).
  const auto days = static_cast<long>(std::nearbyint(moment - january1));
  // The Sunday-based week index gets one more when 1 January falls on Sunday to Wednesday.
  // Example: 1 January on a Thursday (weekday 4) gives (0+4)/7 = 0 for Thursday to Saturday, so
  // week 0, and Sunday 4 January gives (3+4)/7 = 1. On a Wednesday (weekday 3), 1 January gives
  // 0+1 = 1.
  const int week = static_cast<int>((days + weekday) / 7) + (weekday <= 3 ? 1 : 0);
  return {year, weekday, week};
}

int WeekOf(TDateTime moment, int depth) {
  const RawWeek w = WeekInYear(moment);
  // A year that began on a Wednesday keeps its week 53. Otherwise week 0 is recomputed as 31
  // December of the year before, and 53 as 1 January of the next.
  if (w.weekday == 3 || (w.week != 0 && w.week != 53)) return w.week;
  // Two steps away the rule has come back to a date it already left: the
  // turn of a leap year that began on a Tuesday.
  if (depth == 2) return 53;
  // `depth` counts the hops between years, so the check above ends a date that moves back and
  // forth.
  return WeekOf(w.week == 0 ? EncodeDate(w.year - 1, 12, 31) : EncodeDate(w.year + 1, 1, 1),
                depth + 1);
}

}  // namespace

std::string NormalizeBrand(std::string_view brand) {
  if (brand == "VW" || brand == "VU" || brand == "VUL") return "Volkswagen";
  return std::string(brand);
}

std::string WeekNumber(TDateTime moment) {
  const int week = WeekOf(moment, 0);
  std::string text = std::to_string(week);
  // Pads to two digits: week 5 gives "05".
  return text.size() < 2 ? "0" + text : text;
}

std::string ShortCode(std::string_view name) {
  std::string code;
  // A name under two characters leaves the code empty unless the hyphen rule below applies.
  if (name.size() >= 2) code = {name.front(), AnsiLowerChar(name.back())};
  // `Pos` is used as 1-based with 0 for no hyphen, so `name[hyphen]` is the character after the
  // hyphen. "Port-Elise": hyphen 5, 5 < 10-3, so "PE".
  const std::size_t hyphen = Pos("-", name);
  // Signed comparison: for a name under three characters the bound is negative, so the hyphen rule
  // cannot apply.
  if (hyphen != 0 && static_cast<std::ptrdiff_t>(hyphen) < static_cast<std::ptrdiff_t>(name.size()) - 3)
    code = {name.front(), name[hyphen]};
  return code;
}

std::string BuildAdReference(std::string_view feedName, std::string_view category,
                             std::string_view site, std::string_view place, TDateTime now) {
  std::string week = feedName == "SITAUTOPRO" ? std::string() : WeekNumber(now);
  // A place equal to the site is dropped, so the site's code is not repeated.
  if (place == site) place = {};
  if (!place.empty()) week = ShortCode(place) + week;
  // `Copy` takes two characters from position 1. Example: category "Utility", site "Marlow", place
  // "Marlow", week 23 gives "Ut" + "Mw" + "23" = "UtMw23".
  return Copy(category, 1, 2) + ShortCode(site) + week;
}

std::int32_t LeadingInteger(std::string_view text, std::int32_t fallback) {
  // No blank or "p" gives npos, and `substr` then keeps the whole text.
  const std::size_t stop = text.find_first_of(" p");
  const std::string_view head = text.substr(0, stop);
  // A text starting with a blank or "p" gives an empty head and the fallback.
  if (head.empty()) return fallback;
  return StrToIntDef(head, fallback);
}

std::string CleanModelVersion(std::string_view text, std::string_view word) {
  std::string result(text);
  if (!word.empty()) {
    result = ReplaceText(result, std::string(word) + " ", "");
    const std::string plain = ReplaceText(word, "é", "e");
    // The second pass removes the "e" spelling that the first pass could not match.
    result = ReplaceText(result, plain + " ", "");
  }
  return Trim(result);
}

bool InCodeList(std::string_view list, std::string_view code) {
  // The code is bracketed by ";" so "AB" does not match ";ABS;". The first and last codes match
  // only when the list also starts and ends with ";".
  return Contains(list, ";" + std::string(code) + ";");
}

std::string ContactLeadIn(std::string_view contactName) {
  // Upper-casing both sides makes "standard" match too.
  if (AnsiUpperCase(contactName) == "STANDARD") return "Tél : ";
  return "Contactez " + std::string(contactName) + " au ";
}

}  // namespace quorlix
