// Dates as the program counts them: days since 30 December 1899 (a real
// number, the fraction is the time of day), in local time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorlix {

using TDateTime = double;

TDateTime Now();
TDateTime Date();  // today at midnight
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);  // throws on an invalid date
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& millisecond);
int DayOfWeek(TDateTime dt);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// The date moved by whole months, the day clamped to the target month.
TDateTime IncMonth(TDateTime dt, int months);

// Converts from and to the seconds of the system clock (local time).
TDateTime FromUnixTime(std::int64_t seconds, bool utc = false);
std::int64_t ToUnixTime(TDateTime dt);

// Formats with the patterns the program uses: d dd ddddd m mm yy yyyy h hh
// n nn s ss zzz t tt, "/" and ":" as separators, text in quotes kept; "m" right
// after an hour means minutes. "ddddd" is the short date ("dd/mm/yyyy"), "tt"
// the long time ("hh:nn:ss"), "t" the short time.
std::string FormatDateTime(std::string_view pattern, TDateTime dt);
// Reads a date in the short date format: day, month and year separated by
// "/" (a two-digit year is taken in 1950..2049; without a year, this year).
bool TryStrToDate(std::string_view text, TDateTime& result);

}  // namespace quorlix
