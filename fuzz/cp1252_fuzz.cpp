// The Windows-1252 conversions and letter case on any bytes. Every byte
// string survives Windows-1252 -> UTF-8 -> Windows-1252 and gives valid UTF-8
// on the way; UTF-8 input never breaks the reader and, when valid, converts
// as a plain character-by-character decoder converts it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/cp1252.h"

using namespace quorlix;

namespace {

// The code points of a valid UTF-8 text (shortest forms, no surrogates), or
// nothing.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = text[i];
    int extra;
    char32_t cp, min;
    if (b < 0x80) extra = 0, cp = b, min = 0;
    else if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F, min = 0x80;
    else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F, min = 0x800;
    else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07, min = 0x10000;
    else return std::nullopt;
    if (i + extra >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = text[i + k];
      if ((c & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// The Windows-1252 byte of a code point, '?' when the page has none.
char ToAnsi(char32_t cp) {
  static const char32_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (high[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as Windows-1252.
  const std::string utf8 = AnsiToUtf8(bytes);
  const auto points = DecodeUtf8(utf8);
  fuzz::Expect(points.has_value(), "Windows-1252 gives valid UTF-8");
  fuzz::Expect(points->size() == bytes.size(), "one character per byte");
  for (std::size_t i = 0; i < bytes.size(); ++i)
    fuzz::Expect(ToAnsi((*points)[i]) == bytes[i], "each byte becomes its own character");
  fuzz::ExpectEqual(Utf8ToAnsi(utf8), bytes, "Windows-1252 -> UTF-8 -> Windows-1252");

  // The bytes as UTF-8.
  const std::string ansi = Utf8ToAnsi(bytes);
  fuzz::Expect(ansi.size() <= bytes.size(), "no more characters than bytes");
  if (const auto decoded = DecodeUtf8(bytes)) {
    std::string expected;
    bool mappable = true;
    for (char32_t cp : *decoded) {
      expected += ToAnsi(cp);
      mappable = mappable && (ToAnsi(cp) != '?' || cp == '?');
    }
    fuzz::ExpectEqual(ansi, expected, "valid UTF-8 converts character by character");
    if (mappable) fuzz::ExpectEqual(AnsiToUtf8(ansi), bytes, "mappable UTF-8 -> Windows-1252 -> UTF-8");
  }

  // Letter case keeps the length and the letters.
  const std::string upper = AnsiUpperCase(bytes), lower = AnsiLowerCase(bytes);
  fuzz::Expect(upper.size() == bytes.size() && lower.size() == bytes.size(), "case keeps the length");
  fuzz::Expect(SameText(bytes, upper) && SameText(bytes, lower) && SameText(upper, lower),
               "a text is the same text in either case");
  fuzz::ExpectEqual(AnsiUpperCase(lower), upper, "upper case of the lower case");
  return 0;
}
