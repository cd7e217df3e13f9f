/*
 * Keeps the process-wide FormatSettings and converts numbers and locale formats with them.
 * InitProcessFormats resets the settings to their defaults and takes only the decimal separator
 * from the locale. FloatToStr, FormatFloat and TryStrToFloat read that separator through
 * ProcessFormats at every call, so they depend on InitProcessFormats having run. Locale queries go
 * through LocaleInfo, which builds a temporary locale from the environment instead of changing the
 * process locale. FormatFloat rounds decimal digit strings from RoundedDigits rather than the
 * binary value.
 */
#include "platform/number_format.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace quorlix {
namespace {

FormatSettings& MutableFormats() {
  // A single function-local instance, built on first use. In this file, InitProcessFormats is the
  // only writer, and it writes through this function.
  static FormatSettings formats;
  return formats;
}

const char* LocaleName(const char* category) {
  // Uses the C library's precedence: LC_ALL over the category variable over LANG. Unset and empty
  // variables are skipped, and "C" is used when none is set.
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "C";
}

std::string LocaleInfo(const char* category, int mask, nl_item item, const char* fallback) {
  locale_t loc = newlocale(mask, LocaleName(category), static_cast<locale_t>(0));
  if (!loc) return fallback;
  // The text is copied into a std::string before freelocale, since it belongs to loc. An unknown
  // locale name or an empty answer gives the fallback.
  std::string value = nl_langinfo_l(item, loc);
  freelocale(loc);
  return value.empty() ? fallback : value;
}

// "%d/%m/%Y" to "dd/mm/yyyy".
std::string FromStrftime(const std::string& f) {
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    // A lone '%' at the end is kept as it is.
    if (f[i] != '%' || i + 1 == f.size()) {
      out += f[i];
      continue;
    }
    switch (f[++i]) {
      case 'd': case 'e': out += "dd"; break;
      case 'm': out += "mm"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      case 'H': case 'I': out += "hh"; break;
      // %M also becomes "mm"; FormatDateTime reads "mm" as minutes only right after an hour token,
      // so "%H:%M" still works.
      case 'M': out += "mm"; break;
      case 'S': out += "ss"; break;
      case 'p': out += "AMPM"; break;
      case 'T': out += "hh:mm:ss"; break;
      case 'D': out += "mm/dd/yy"; break;
      case 'r': out += "hh:mm:ss AMPM"; break;
      // Unknown directives keep their letter and lose the '%'.
      default: out += f[i]; break;
    }
  }
  return out;
}

std::string Trim(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return std::string(t);
}

// The decimal digits of |value| rounded half away from zero to `decimals`
// places: integer digits (no leading zeros, "" for zero) and fraction digits.
void RoundedDigits(double value, int decimals, std::string& intDigits, std::string& fracDigits) {
  char buf[64];
  // 15 significant digits, as the program's number type carries them.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string mant;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mant += *p;
  const int exp = std::atoi(p + 1);
  // digits[k] has the weight 10^(exp - k).
  std::string digits = mant;
  int pointPos = exp + 1;  // number of integer digits
  // Values below 0.1 get leading zeros so that digits[0] is the first integer place. For 0.05, exp
  // is -2 and pointPos -1, so one '0' is inserted.
  if (pointPos < 0) {
    digits.insert(0, static_cast<std::size_t>(-pointPos), '0');
    pointPos = 0;
  }
  const int keep = pointPos + decimals;
  if (keep < static_cast<int>(digits.size())) {
    // Rounds on the first dropped digit, half away from zero because the magnitude is used.
    // Continuing 0.05 with one decimal: keep is 1 and digits[1] is '5', so it rounds up and "0"
    // becomes "1", giving no integer digits and fraction "1".
    const bool up = keep >= 0 && digits[keep] >= '5';
    digits.resize(keep < 0 ? 0 : keep);
    if (up) {
      int k = keep - 1;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      if (k >= 0) ++digits[k];
      else { digits.insert(digits.begin(), '1'); ++pointPos; }
    }
  }
  while (static_cast<int>(digits.size()) < pointPos + decimals) digits += '0';
  intDigits = digits.substr(0, pointPos);
  fracDigits = digits.substr(pointPos, decimals);
  std::size_t nz = intDigits.find_first_not_of('0');
  // An all-zero integer part becomes empty, which FormatFloat's '#' places rely on to stay blank.
  intDigits = nz == std::string::npos ? "" : intDigits.substr(nz);
}

}  // namespace

const FormatSettings& ProcessFormats() { return MutableFormats(); }

void InitProcessFormats() {
  FormatSettings& f = MutableFormats();
  f = FormatSettings{};
  const std::string radix = LocaleInfo("LC_NUMERIC", LC_NUMERIC_MASK, RADIXCHAR, ".");
  // A radix of more than one byte cannot be held in a char, so '.' is used instead.
  f.DecimalSeparator = radix.size() == 1 ? radix[0] : '.';
}

std::string SystemShortDateFormat() {
  // The fallbacks are used when the locale cannot be built or reports nothing.
  return FromStrftime(LocaleInfo("LC_TIME", LC_TIME_MASK, D_FMT, "%m/%d/%y"));
}

std::string SystemShortTimeFormat() {
  return FromStrftime(LocaleInfo("LC_TIME", LC_TIME_MASK, T_FMT, "%H:%M:%S"));
}

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
  char buf[64];
  // %.15g chooses fixed or exponent form and drops trailing zeros. Negative zero is then
  // normalized to "0".
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  if (s == "-0") s = "0";
  std::string out;
  const auto e = s.find('e');
  const std::string mant = s.substr(0, e);
  // Only the mantissa's point is replaced by the separator.
  for (char c : mant) out += c == '.' ? ProcessFormats().DecimalSeparator : c;
  if (e != std::string::npos) {
    // "1e-05" becomes "1E-5", "1e+15" becomes "1E15".
    const int exp = std::atoi(s.c_str() + e + 1);
    out += 'E';
    out += std::to_string(exp);
  }
  return out;
}

std::string FormatFloat(std::string_view pattern, double value) {
  // Only the first section is used; anything after ';' is ignored.
  if (const auto semi = pattern.find(';'); semi != std::string_view::npos)
    pattern = pattern.substr(0, semi);
  // Split the pattern at its decimal point.
  std::string intPat, fracPat;
  bool inFrac = false, thousands = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Only the first '.' opens the fraction. A ',' anywhere just turns on grouping and is itself
    // removed.
    if (c == '.' && !inFrac) {
      inFrac = true;
    } else if (c == ',') {
      thousands = true;
    } else {
      (inFrac ? fracPat : intPat) += c;
    }
  }
  int maxDec = 0, minDec = 0;
  for (char c : fracPat) {
    // maxDec counts all fraction places, and minDec ends at the last '0'. "0.0#" gives 2 and 1, so
    // 2.5 prints "2.5" and 2 prints "2.0".
    if (c == '0') { ++maxDec; minDec = maxDec; }
    else if (c == '#') ++maxDec;
  }
  std::string intDigits, fracDigits;
  RoundedDigits(value, maxDec, intDigits, fracDigits);
  while (static_cast<int>(fracDigits.size()) > minDec && fracDigits.back() == '0') fracDigits.pop_back();
  // The sign is written only if a nonzero digit survives rounding, so -0.04 with "0.0" gives
  // "0.0".
  const bool negative = value < 0 && (!intDigits.empty() || fracDigits.find_first_not_of('0') != std::string::npos);

  // Integer part: fill the digit places from the right; the leftmost place
  // takes every digit left over.
  std::vector<int> places;
  for (std::size_t i = 0; i < intPat.size(); ++i)
    if (intPat[i] == '0' || intPat[i] == '#') places.push_back(static_cast<int>(i));
  std::string intOut;
  if (places.empty()) {
    // With no digit places, the integer digits go after the pattern's text, and nothing is added
    // for zero.
    intOut = intPat + intDigits;
  } else {
    std::vector<std::string> fill(places.size());
    int d = static_cast<int>(intDigits.size()) - 1;
    for (int p = static_cast<int>(places.size()) - 1; p >= 0; --p) {
      // Digits fill places from the right. A '#' with no digit left stays empty, while a '0' shows
      // 0. For "0" with 1234, "4" fills the place and the leftover "123" is then put in front of
      // it.
      if (d >= 0) fill[p] = intDigits[d--];
      else if (intPat[places[p]] == '0') fill[p] = "0";
    }
    if (d >= 0) fill[0] = intDigits.substr(0, d + 1) + fill[0];
    // Grouping joins all filled digits, inserts the separator before every third digit from the
    // right, and puts the result in the last place, leaving the others empty. "#,##0" with 1234567
    // gives "1 234 567".
    if (thousands) {
      std::string all;
      for (auto& f : fill) all += f;
      std::string grouped;
      for (std::size_t k = 0; k < all.size(); ++k) {
        if (k && (all.size() - k) % 3 == 0) grouped += ProcessFormats().ThousandSeparator;
        grouped += all[k];
      }
      for (auto& f : fill) f.clear();
      fill[places.size() - 1] = grouped;
    }
    bool digitSeen = false;
    std::size_t p = 0;
    for (std::size_t i = 0; i < intPat.size(); ++i) {
      if (p < places.size() && places[p] == static_cast<int>(i)) {
        intOut += fill[p];
        digitSeen = digitSeen || !fill[p].empty();
        ++p;
      } else if (digitSeen || p == 0) {
        intOut += intPat[i];
      }
    }
  }
  std::string out = negative ? "-" : "";
  out += intOut;
  // The separator appears only when fraction digits are left, so "0.##" with 3 gives "3".
  if (!fracDigits.empty()) {
    out += ProcessFormats().DecimalSeparator;
    out += fracDigits;
  }
  return out;
}

bool TryStrToFloat(std::string_view text, double& value) {
  const std::string t = Trim(text);
  const char sep = ProcessFormats().DecimalSeparator;
  std::string normal;
  std::size_t i = 0;
  // The text is rebuilt with '.' for from_chars, which does not follow the locale. '.' itself is
  // accepted only when it is the decimal separator.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) normal += t[i++];
  bool digits = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') { normal += t[i++]; digits = true; }
  if (i < t.size() && t[i] == sep) {
    normal += '.';
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { normal += t[i++]; digits = true; }
  }
  // At least one digit is required before or after the separator: "5." passes, and ",5" passes
  // when ',' is the separator, but a bare sign or separator fails.
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) normal += t[i++];
    bool expDigits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { normal += t[i++]; expDigits = true; }
    if (!expDigits) return false;
  }
  if (i != t.size()) return false;
  const char* begin = normal.c_str();
  // from_chars rejects a leading '+', so it is skipped here.
  if (*begin == '+') ++begin;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(begin, normal.c_str() + normal.size(), v);
  // Out-of-range values make from_chars report an error. value is left unchanged on every failure.
  if (ec != std::errc() || ptr != normal.c_str() + normal.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloatDef(std::string_view text, double fallback) {
  double v;
  return TryStrToFloat(text, v) ? v : fallback;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  std::uint64_t v = 0;
  // Parsing as unsigned means a second sign fails, and values above 2^64-1 are reported as out of
  // range.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  // A minus sign allows one more than the maximum: "-9223372036854775808" gives 2^63, and 0 - v
  // wraps it to the lowest int64.
  const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                       : std::uint64_t(std::numeric_limits<std::int64_t>::max());
  if (v > limit) return false;
  value = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  return true;
}

bool TryStrToInt(std::string_view text, std::int32_t& value) {
  std::int64_t v;
  // The 32-bit range is checked on the 64-bit result.
  if (!TryStrToInt64(text, v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
  std::int32_t v;
  return TryStrToInt(text, v) ? v : fallback;
}

}  // namespace quorlix
