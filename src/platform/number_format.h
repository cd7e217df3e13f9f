// Numbers in the system format: the process-wide format settings, set once
// at start as the program's window does, and the conversions that follow them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorlix {

struct FormatSettings {
  char DecimalSeparator = '.';   // the locale's (LC_ALL, LC_NUMERIC, LANG)
  char ThousandSeparator = ' ';  // one blank
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string ShortTimeFormat = "hh:mm:ss";
  std::string LongTimeFormat = "hh:nn:ss";
};

// The process's formats. Like the locale they stand for, they are process
// state: set once by InitProcessFormats before a run starts.
const FormatSettings& ProcessFormats();
// Sets the program's formats: dates "dd/mm/yyyy", short time "hh:mm:ss",
// long time "hh:nn:ss", thousands separator one blank, and the decimal
// separator of the environment's numeric locale.
void InitProcessFormats();
// The system's own short date and short time formats, before the program set
// its own (shown by the window), in the "dd/mm/yyyy" notation.
std::string SystemShortDateFormat();
std::string SystemShortTimeFormat();

// General format, shortest form with up to 15 significant digits ("15000",
// "25.5", "1E-5"), the system decimal separator.
std::string FloatToStr(double value);
// Pattern format with "0" and "#" digit places, "." for the decimal point,
// "," for thousands groups, other characters kept ("0", "0.0", "## ###");
// no quoted literals.
// Halves round away from zero. A literal between digit places is written only
// when a digit stands to its left ("## ###": 20000 "20 000", 950 "950").
std::string FormatFloat(std::string_view pattern, double value);

// Decimal numbers in the system format: blanks around, a sign, digits with
// one decimal separator, an exponent; nothing else (no "inf", "nan", hex).
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloatDef(std::string_view text, double fallback);
// Whole numbers: leading blanks, a sign and decimal digits, 32 or 64 bits.
bool TryStrToInt(std::string_view text, std::int32_t& value);
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);
bool TryStrToInt64(std::string_view text, std::int64_t& value);

}  // namespace quorlix
