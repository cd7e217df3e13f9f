/*
 * Checks the field value helpers with tables of cases: brand abbreviations, the two-digit week of
 * a moment, short codes of place names, ad references built from them, leading integers, model
 * version cleanup, semicolon code lists, contact lead-ins and the basic text rules. Each row holds
 * an input and its expected output. Each loop streams the row's input or reason into the failure
 * message, so a broken row names itself.
 */
#include <gtest/gtest.h>

#include "fields/text.h"
#include "fields/value_helpers.h"
#include "platform/date_time.h"

namespace quorlix {
namespace {

// Adds the encoded date to the encoded time of day; hour and minute default to zero, so At(2022,
// 1, 1) is midnight.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, 0, 0);
}

TEST(NormalizeBrand, OnlyTheExactAbbreviationsBecomeVolkswagen) {
  for (const char* brand : {"VW", "VU", "VUL"}) EXPECT_EQ(NormalizeBrand(brand), "Volkswagen");
  // Matching is exact: lower or mixed case, a trailing blank, a longer code and the empty string
  // all come back unchanged.
  for (const char* brand : {"vw", "Vw", "VW ", "VULX", "", "Renault"}) EXPECT_EQ(NormalizeBrand(brand), brand);
}

TEST(WeekNumber, FollowsTheAdReferenceWeekRule) {
  // The rows pin the half-day boundary. 11:59 on Saturday 6 June 2026 stays in week 22 and 12:01
  // moves to week 23. Noon exactly gives a half day that rounds to the even whole day, 156.5 to
  // 156 and 163.5 to 164.
  struct Case {
    TDateTime moment;
    const char* week;
    const char* why;
  } cases[] = {
      {At(2026, 2, 14, 10), "06", "two digits"},
      {At(2026, 6, 6, 11, 59), "22", "Saturday morning: that Saturday's week"},
      {At(2026, 6, 6, 12, 1), "23", "Saturday afternoon: the next Sunday's week"},
      {At(2026, 6, 6, 12), "22", "noon exactly, 156.5 days, rounds to the even 156"},
      {At(2026, 6, 13, 12), "24", "noon exactly, 163.5 days, rounds to the even 164"},
      {At(2022, 1, 1), "52", "Saturday 1 January, week 0: 31 December before"},
      {At(2023, 12, 31), "01", "week 53 of a year begun on Sunday: the next 1 January"},
      {At(2025, 12, 31), "53", "a year begun on a Wednesday keeps its week 53"},
      {At(2008, 12, 27, 11), "52", "before the leap-year turn"},
      {At(2008, 12, 27, 13), "53", "leap year begun on Tuesday: 31 Dec and 1 Jan refer to each other"},
      {At(2008, 12, 28), "53", "same turn"},
      {At(2009, 1, 3, 11), "53", "same turn, from the new year's week 0"},
      {At(2009, 1, 3, 13), "01", "after the turn"},
      {At(2036, 12, 28), "53", "the next such turn"},
      {At(2037, 1, 3, 11), "53", "the next such turn, new year side"},
  };
  for (const auto& c : cases) EXPECT_EQ(WeekNumber(c.moment), c.week) << c.why;
}

// The rows show when the hyphen counts. With two or three letters after it ("Ab-cd", "Ayr-les")
// the last letter is still used. With four or more ("Abc-efgh", "Port-Elise") the letter after the
// hyphen is taken in its own case. A last letter is lower-cased, as "LE HAVRE" gives "Le", and
// one-character names give an empty code.
TEST(ShortCode, FirstAndLastOrTheLetterAfterTheHyphen) {
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {
      {"Marlow", "Mw"},   {"Port-Elise", "PE"}, {"Ayr-les", "As"},     {"A", ""},
      {"", ""},           {"LE HAVRE", "Le"},   {"ORNÉ", "Oé"},        {"Abc-efgh", "Ae"},
      {"Ab-cd", "Ad"},    {"-", ""},            {"SAINT-ÉTIENNE", "SÉ"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortCode(c.name), c.code) << c.name;
}

TEST(BuildAdReference, CategorySiteOptionalPlaceAndWeek) {
  // Saturday 13:00 lies past the noon boundary, so every reference that carries a week ends in 23.
  const TDateTime week23 = At(2026, 6, 6, 13);
  // The rows show the parts in order: two letters of the category, the site's short code, and the
  // place's short code only when the place is non-empty and differs from the site ("marlow"
  // differs by case). The week comes last, except for SITAUTOPRO. A one-letter site such as "M"
  // adds nothing.
  struct Case {
    const char* feed;
    const char* category;
    const char* site;
    const char* place;
    const char* reference;
  } cases[] = {
      {"PARUVENDU", "", "Marlow", "Marlow", "Mw23"},
      {"PARUVENDU", "Utilitaire", "Marlow", "Dunmore", "UtMwDe23"},
      {"LEBONCOIN", "", "Marlow", "", "Mw23"},
      {"SITAUTOPRO", "Utilitaire", "Marlow", "Dunmore", "UtMwDe"},
      {"SITAUTOPRO", "", "Marlow", "Marlow", "Mw"},
      {"VPN", "Renault", "M", "", "Re23"},
      {"VPN", "R", "Port-Elise", "", "RPE23"},
      {"VPN", "", "Marlow", "marlow", "Mwmw23"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildAdReference(c.feed, c.category, c.site, c.place, week23), c.reference)
        << c.feed << " " << c.category << " " << c.site << " " << c.place;
}

// Only the text before the first blank or lower-case p is read, and it must be a whole decimal
// integer that fits. A leading plus is accepted, while hex, a decimal point, a leading blank,
// "12mois" and an overflowing value give the default.
TEST(LeadingInteger, NumberBeforeTheFirstBlankOrLowerCaseP) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"5p", 5},        {"5 portes", 5}, {"150 ch", 150}, {"12", 12},     {"-3 x", -3},
      {"p5", -1},       {"", -1},        {" 5", -1},      {"5P", -1},     {"12mois", -1},
      {"0x10 p", -1},   {"$10", -1},     {"99999999999", -1}, {"1.5 p", -1}, {"+7p", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingInteger(c.text, -1), c.value) << c.text;
}

// The rows show the word and its unaccented form removed in any letter case where a blank follows
// them, so a trailing "Berline" stays. An empty word only trims, taking tabs, CR and LF with the
// blanks.
TEST(CleanModelVersion, RemovesTheWordAndItsPlainFormThenTrims) {
  struct Case {
    const char* text;
    const char* word;
    const char* result;
  } cases[] = {
      {"Berline Astra 1.6", "Berline", "Astra 1.6"},
      {"Coupe 308 CC", "Coupé", "308 CC"},
      {"COUPÉ 308 coupe CC", "coupé", "308 CC"},
      {"Coupe 308", "COUPÉ", "308"},
      {"BERLINE berline Astra", "Berline", "Astra"},
      {"Astra Berline", "Berline", "Astra Berline"},
      {"  Clio 1.5\t\r\n", "", "Clio 1.5"},
      {" Clio 1.5 ", "Megane", "Clio 1.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanModelVersion(c.text, c.word), c.result) << c.text;
}

TEST(CodeLists, CodeBetweenSemicolonsAndContactLeadIn) {
  EXPECT_TRUE(InCodeList(";ABS;ESP;", "ESP"));
  EXPECT_FALSE(InCodeList(";ABS;ESP;", "esp"));
  EXPECT_FALSE(InCodeList(";ABSX;", "ABS"));
  EXPECT_FALSE(InCodeList("", "ABS"));
  // An empty code still matches the empty field between two adjacent semicolons.
  EXPECT_TRUE(InCodeList(";ABS;;ESP;", ""));
  EXPECT_EQ(ContactLeadIn("standard"), "Tél : ");
  EXPECT_EQ(ContactLeadIn("Garage Martin"), "Contactez Garage Martin au ");
  // Any name other than "standard", even an empty one, is set inside the sentence.
  EXPECT_EQ(ContactLeadIn(""), "Contactez  au ");
}

TEST(TextRules, EmptySearchNeverMatchesAndPiecesPastTheEndAreEmpty) {
  // Pos is one-based and returns 0 when nothing is found, and an empty search never finds
  // anything.
  EXPECT_EQ(Pos("", "abc"), 0u);
  EXPECT_EQ(Pos("c", "abc"), 3u);
  EXPECT_FALSE(Contains(";ABS;", ""));
  EXPECT_TRUE(Contains(";ABS;ESP;", ";ESP;"));
  // Copy takes a one-based start. A count past the end is cut; a start past the end or a negative
  // count gives an empty string; a start of 0 reads from the first character.
  EXPECT_EQ(Copy("abc", 3, 5), "c");
  EXPECT_EQ(Copy("abc", 4, 1), "");
  EXPECT_EQ(Copy("abc", 2, -1), "");
  EXPECT_EQ(Copy("abc", 0, 2), "ab");
  // Trim strips control characters as well as blanks at both ends, keeping inner blanks.
  EXPECT_EQ(Trim(" \x01 a b \x1F"), "a b");
  EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace quorlix
