/*
 * Pins the number and date helpers, both formatting and parsing, under the C locale. The fixture
 * sets LC_ALL before each test and removes it afterwards. Each time it calls InitProcessFormats,
 * because the separators reach ProcessFormats() only when that function runs. The cases cover the
 * shortest general form, rounding in patterns, strict parsing, separators, date patterns and month
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/date_time.h"
#include "platform/number_format.h"

namespace quorlix {
namespace {

class Formats : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LC_ALL", "C", 1);
    InitProcessFormats();
  }
  void TearDown() override {
    ::unsetenv("LC_ALL");
    // Re-reads the formats with the variable gone, so the next test starts from the machine's own
    // locale.
    InitProcessFormats();
  }
};

TEST_F(Formats, GeneralFormatIsTheShortestForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{15000, "15000"}, {25.5, "25.5"}, {0.1 + 0.2, "0.3"}, {-3, "-3"},
               {1e-5, "1E-5"},   {1e15, "1E15"}, {123456789012345, "123456789012345"}, {0, "0"}};
  // As a double, 0.1 + 0.2 is 0.30000000000000004, yet it must print as 0.3. 1e-5 and 1e15 switch
  // to exponent form with no "+" and no padding, while a 15-digit integer still prints in full.
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST_F(Formats, PatternsRoundHalvesAwayFromZero) {
  struct Case {
    const char* pattern;
    double value;
    const char* text;
  } cases[] = {
      {"0", 49.6, "50"},        {"0", 2.5, "3"},          {"0", -2.5, "-3"},       {"0", 0.4, "0"},
      {"0.0", 25, "25.0"},      {"0.0", 24.96, "25.0"},   {"0.00", 0.125, "0.13"}, {"## ###", 20000, "20 000"},
      {"## ###", 950, "950"},   {"## ###", 1234567, "1234 567"}, {"## ###", 0, ""}, {"#,##0", 1234567, "1 234 567"},
      {"0", -0.2, "0"},
  };
  // Halves round away from zero: 2.5 gives 3, -2.5 gives -3, and 0.125 gives 0.13. A "#" prints
  // nothing for zero, so "## ###" turns 0 into "". The space in that pattern is a literal, placed
  // once, giving "1234 567". The "," in "#,##0" groups every three digits with the thousand
  // separator. -0.2 rounds to 0 with no minus sign.
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

TEST_F(Formats, ParsesOnlyDecimalNumbersOfTheSystemFormat) {
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(" 12.5 ", v));
  EXPECT_DOUBLE_EQ(v, 12.5);
  EXPECT_TRUE(TryStrToFloat("-3", v));
  EXPECT_TRUE(TryStrToFloat("1E3", v));
  EXPECT_DOUBLE_EQ(v, 1000);
  // Surrounding blanks are accepted, but grouped digits, a comma when the separator is ".", hex,
  // infinities, a second point and a bare sign or exponent are not.
  for (const char* bad : {"", " ", "inf", "nan", "0x10", "1,5", "12 000", "1.2.3", "e5", "+", "5e"})
    EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
  EXPECT_EQ(StrToIntDef(" 42", 0), 42);
  EXPECT_EQ(StrToIntDef("-7", 0), -7);
  // A leading blank is allowed but not a trailing one. Both hex spellings, decimals and values too
  // large for an int all fall back to the default.
  for (const char* bad : {"", "4 2", "0x1F", "$1F", "1.0", "99999999999", "42 "})
    EXPECT_EQ(StrToIntDef(bad, -1), -1) << bad;
}

TEST_F(Formats, DecimalSeparatorComesFromTheNumericLocale) {
  // A locale that the machine lacks falls back to ".".
  ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  InitProcessFormats();
  // The fixture's C locale is swapped for one that does not exist. Even then the thousand
  // separator is a space.
  EXPECT_EQ(ProcessFormats().DecimalSeparator, '.');
  EXPECT_EQ(ProcessFormats().ThousandSeparator, ' ');
}

TEST_F(Formats, DatesUseTheProgramsPatterns) {
  const TDateTime dt = EncodeDate(2026, 3, 7) + EncodeTime(9, 5, 4, 0);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", dt), "07/03/2026");
  EXPECT_EQ(FormatDateTime("yyyymmdd", dt), "20260307");
  EXPECT_EQ(FormatDateTime("yyyymmddhhnn", dt), "202603070905");
  EXPECT_EQ(FormatDateTime("yyyymmddhhnnss", dt), "20260307090504");
  // "ddddd" is the short date and "tt" the long time.
  EXPECT_EQ(FormatDateTime("ddddd tt", dt), "07/03/2026 09:05:04");
  EXPECT_EQ(FormatDateTime("hh:mm", dt), "09:05");  // "m" after an hour is minutes
  // DayOfWeek counts Sunday as 1, so Saturday is 7.
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7);  // a Saturday
  // IncMonth clamps the day to the target month's length, so 31 January 2024 plus one month is 29
  // February, 2024 being a leap year.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", IncMonth(EncodeDate(2024, 1, 31), 1)), "29/02/2024");
  // Minus 14 months crosses a year boundary, going from March 2024 back to January 2023.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", IncMonth(EncodeDate(2024, 3, 15), -14)), "15/01/2023");
}

TEST_F(Formats, ReadsShortDates) {
  TDateTime d = 0;
  ASSERT_TRUE(TryStrToDate("25/12/2013", d));
  EXPECT_EQ(FormatDateTime("yyyymmdd", d), "20131225");
  ASSERT_TRUE(TryStrToDate("1/2/08", d));
  // The two-digit year 08 is read as 2008, and single-digit day and month are accepted.
  EXPECT_EQ(FormatDateTime("yyyymmdd", d), "20080201");
  for (const char* bad : {"", "31/02/2013", "2013-12-25", "25/12/2013 10:00", "aa/bb/cccc", "12"})
    EXPECT_FALSE(TryStrToDate(bad, d)) << bad;
}

}  // namespace
}  // namespace quorlix
