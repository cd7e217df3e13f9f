/*
 * Implements the day-number date type, in which whole days count from 1899-12-30 and the fraction
 * is the time of day. Conversions to and from calendar fields go through DaysFromCivil and
 * CivilFromDays, which count days from 1970-01-01 and are shifted by kEpochOffset. DecodeDate and
 * DecodeTime both round through TotalMs first, so a value a fraction of a millisecond before
 * midnight decodes as the next day at 00:00 in both. FormatDateTime reads the process formats for
 * its composite tokens, and TryStrToDate reads dates in day/month/year order.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "platform/number_format.h"

namespace quorlix {
namespace {

constexpr double kMsPerDay = 86400000.0;

// Days from 0001-01-01 to the given date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Counts years from March so the leap day falls at the end of the year, and era is a floored
  // 400-year cycle of 146097 days. For 1970-01-01: y is 1969, era 4, yoe 369, doy 306 and doe
  // 135080, and 4*146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;  // days since 1970-01-01
}

// Adding this offset turns DaysFromCivil's count into the type's day number, so EncodeDate(1970,
// 1, 1) is 25569.0.
constexpr std::int64_t kEpochOffset = 25569;  // 1899-12-30 .. 1970-01-01

// Reverses DaysFromCivil. Adding 719468 moves the origin to 0000-03-01, era is floored for
// negative days, and the yoe line removes the cycle's leap days before dividing by 365. Months are
// counted from March, so January and February add one year back.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Only pads and never cuts: Pad(7, 2) is "07", while Pad(12345, 4) stays "12345".
std::string Pad(int value, int width) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// Milliseconds since 1899-12-30, rounded as the date type rounds.
std::int64_t TotalMs(TDateTime dt) { return std::llround(dt * kMsPerDay); }

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be in 1..12, and nothing here checks it.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& result) {
  // result is left untouched when the date is rejected.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  result = static_cast<double>(DaysFromCivil(y, m, d) + kEpochOffset);
  return true;
}

TDateTime EncodeDate(int y, int m, int d) {
  TDateTime r;
  if (!TryEncodeDate(y, m, d, r)) throw std::invalid_argument("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
  // There are no range checks: EncodeTime(12, 0, 0, 0) is 0.5, and hour 24 gives a whole day.
  return (((h * 60.0 + n) * 60.0 + s) * 1000.0 + ms) / kMsPerDay;
}

void DecodeDate(TDateTime dt, int& y, int& m, int& d) {
  const std::int64_t ms = TotalMs(dt);
  // Uses floored division, so -0.25 gives -21600000 ms and days -1, which decodes as 1899-12-29
  // (at 18:00 in DecodeTime).
  std::int64_t days = ms / 86400000;
  if (ms < 0 && ms % 86400000 != 0) --days;
  CivilFromDays(days - kEpochOffset, y, m, d);
}

void DecodeTime(TDateTime dt, int& h, int& n, int& s, int& ms) {
  std::int64_t t = TotalMs(dt) % 86400000;
  // C++ % keeps the sign of the dividend, so negative values are brought into 0..86399999 to match
  // DecodeDate's floored day.
  if (t < 0) t += 86400000;
  ms = static_cast<int>(t % 1000);
  t /= 1000;
  s = static_cast<int>(t % 60);
  t /= 60;
  n = static_cast<int>(t % 60);
  h = static_cast<int>(t / 60);
}

int DayOfWeek(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // Goes through DecodeDate so that the weekday follows the same millisecond rounding as the date.
  const std::int64_t days = DaysFromCivil(y, m, d);  // 1970-01-01 was a Thursday
  // The offset is 4 because day 0 was a Thursday: day 0 gives (0+7+4)%7+1 = 5, which is Thursday
  // when 1 is Sunday. The +7 lifts negative remainders.
  return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
}

TDateTime IncMonth(TDateTime dt, int months) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // The time of day is kept from dt. For negative dt, floor keeps it in step with DecodeDate's
  // floored day, so -0.25 keeps 0.75.
  const double time = dt - std::floor(dt);
  // Counts months as one number from year 0. For example, 2024-01-31 plus one month gives ny 2024,
  // nm 2 and nd min(31, 29) = 29.
  std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
  const int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
  const int nd = std::min(d, DaysInMonth(ny, nm));
  // EncodeDate throws if the move takes the year out of 1..9999.
  return EncodeDate(ny, nm, nd) + time;
}

TDateTime FromUnixTime(std::int64_t seconds, bool utc) {
  std::tm tm{};
  const std::time_t t = static_cast<std::time_t>(seconds);
  // utc selects the broken-down UTC time instead of local time; milliseconds are always 0.
  if (utc) gmtime_r(&t, &tm);
  else localtime_r(&t, &tm);
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
}

std::int64_t ToUnixTime(TDateTime dt) {
  int y, m, d, h, n, s, ms;
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, ms);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = n;
  tm.tm_sec = s;
  // Setting -1 lets mktime work out daylight saving itself. mktime reads the fields as local time,
  // and the milliseconds are dropped.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // Whole seconds go through localtime_r, and the millisecond remainder is added back directly.
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
}

TDateTime Date() { return std::floor(Now()); }

std::string FormatDateTime(std::string_view pattern, TDateTime dt) {
  int y, mo, d, h, n, s, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, n, s, ms);
  const FormatSettings& fs = ProcessFormats();
  std::string out;
  bool afterHour = false;
  std::size_t i = 0;
  auto run = [&](char c) {
    std::size_t k = i;
    while (k < pattern.size() && (pattern[k] | 0x20) == c) ++k;
    return k - i;
  };
  while (i < pattern.size()) {
    const char c = pattern[i];
    const char lc = char(c | 0x20);
    // Quoted text is copied without its quotes. With no closing quote, the rest of the pattern is
    // copied and i moves past the end, which ends the loop.
    if (c == '"' || c == '\'') {
      const auto close = pattern.find(c, i + 1);
      const auto end = close == std::string_view::npos ? pattern.size() : close;
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    // Separators are copied literally and, like any literal, leave afterHour unchanged, so in
    // "hh:mm" the mm still means minutes.
    if (c == '/') { out += '/'; ++i; continue; }
    if (c == ':') { out += ':'; ++i; continue; }
    std::size_t len = 0;
    switch (lc) {
      case 'y':
        len = run('y');
        // One or two y give the year mod 100 in two digits, and three or more give the four-digit
        // year, so "yyy" acts like "yyyy".
        out += len <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
        afterHour = false;
        break;
      case 'm':
        len = run('m');
        // This check is what makes the default short time "hh:mm:ss" print hours, minutes and
        // seconds.
        if (afterHour) out += len >= 2 ? Pad(n, 2) : std::to_string(n);
        else out += len >= 2 ? Pad(mo, 2) : std::to_string(mo);
        afterHour = false;
        break;
      case 'd':
        len = run('d');
        // Five or more d expand to the short date format. len is capped at 5, so a sixth d starts
        // a new run and writes the day again.
        if (len >= 5) out += FormatDateTime(fs.ShortDateFormat, dt);
        else out += len >= 2 ? Pad(d, 2) : std::to_string(d);
        if (len > 5) len = 5;
        afterHour = false;
        break;
      case 'h':
        len = run('h');
        out += len >= 2 ? Pad(h, 2) : std::to_string(h);
        afterHour = true;
        break;
      case 'n':
        len = run('n');
        out += len >= 2 ? Pad(n, 2) : std::to_string(n);
        afterHour = false;
        break;
      case 's':
        len = run('s');
        out += len >= 2 ? Pad(s, 2) : std::to_string(s);
        afterHour = false;
        break;
      case 'z':
        len = run('z');
        // z leaves afterHour unchanged.
        out += len >= 3 ? Pad(ms, 3) : std::to_string(ms);
        break;
      case 't':
        len = run('t');
        // t and tt expand the short and long time formats. As with d, runs longer than two are cut
        // and the rest is read again.
        out += FormatDateTime(len >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, dt);
        if (len > 2) len = 2;
        afterHour = false;
        break;
      default:
        // Any other character, letters included, is copied one at a time.
        out += c;
        len = 1;
        break;
    }
    i += len;
  }
  return out;
}

bool TryStrToDate(std::string_view text, TDateTime& result) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  while (count < 3) {
    // Each part must start with a digit and may hold at most four. The parts are day, month and
    // year, in that order.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (digits[count] >= 4) return false;
      parts[count] = parts[count] * 10 + (text[i] - '0');
      ++digits[count];
      ++i;
    }
    ++count;
    // Text that ends after a part stops the loop; fewer than two parts are rejected below.
    if (i == text.size()) break;
    if (text[i] != '/') return false;
    ++i;
  }
  if (i != text.size() || count < 2) return false;
  int year = parts[2];
  if (count == 2) {
    int cy, cm, cd;
    // With two parts, the day and month are taken in the current year, as the clock reads it now.
    DecodeDate(Date(), cy, cm, cd);
    year = cy;
  } else if (digits[2] <= 2) {
    // The window depends on digit count, not value: "24" gives 2024 and "50" gives 1950, while
    // "0024" stays year 24.
    year += year < 50 ? 2000 : 1900;
  }
  // Month and day ranges are checked only here, by TryEncodeDate.
  return TryEncodeDate(year, parts[1], parts[0], result);
}

}  // namespace quorlix
