/*
 * Converts between UTF-8 and Windows-1252 and applies Windows-1252 letter case. Bytes 0x80..0x9F
 * go through the kHighControls table in both directions, and every other byte maps to the code
 * point of the same number. Both converters copy ASCII runs whole, as found by AsciiPrefix, and
 * convert one character at a time between those runs. SameText compares through AnsiUpperChar, so
 * its idea of equal case agrees with AnsiUpperCase.
 */
#include "platform/cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quorlix {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A byte outside 0x80..0x9F is its own code point, so 0xE9 gives U+00E9.
char32_t ToCodePoint(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) ? kHighControls[b - 0x80] : char32_t(b);
}

// Reverses ToCodePoint by checking the direct ranges first and then searching the 32 table entries
// in order. A code point found in neither becomes '?', and that includes values in 0x80..0x9F that
// the table does not hold.
char FromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return char(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp) return char(0x80 + i);
  return '?';
}

// Length of the plain-ASCII prefix, eight bytes at a time: most of the
// program's texts are ASCII, and whole documents cross these conversions.
std::size_t AsciiPrefix(std::string_view s) {
  std::size_t i = 0;
  // Tests eight bytes at once: the mask picks the top bit of each byte, so any nonzero result
  // means the word holds a byte of 0x80 or more. memcpy reads the word with no alignment or
  // aliasing concerns.
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Writes one, two or three bytes, chosen by the code point's range: below 0x80, below 0x800, or
// otherwise.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf8ToAnsi(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    // Copies the ASCII run at i whole. A zero result means in[i] is a non-ASCII byte, which is
    // decoded below.
    if (const std::size_t ascii = AsciiPrefix(in.substr(i)); ascii > 0) {
      out.append(in.substr(i, ascii));
      i += ascii;
      continue;
    }
    const unsigned char b = in[i];
    // Takes the sequence length from the lead byte. The bytes 0xC0, 0xC1, 0xF5..0xFF and stray
    // continuation bytes 0x80..0xBF give 0 and count as broken.
    const int extra = (b >= 0xC2 && b <= 0xDF) ? 1 : (b >= 0xE0 && b <= 0xEF) ? 2
                      : (b >= 0xF0 && b <= 0xF4) ? 3 : 0;
    char32_t cp = b & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
    // The whole sequence must fit in the input: with extra 2, at least three bytes must remain
    // from i.
    bool valid = extra > 0 && in.size() - i > std::size_t(extra);
    for (int k = 1; valid && k <= extra; ++k) {
      const unsigned char c = in[i + k];
      valid = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms and surrogates are as broken as a missing byte.
    if (valid && ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
                  (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      valid = false;
    // A broken sequence consumes only its lead byte as one '?', and decoding resumes at the next
    // byte. Continuation bytes that follow then each become '?' as well, or are copied if they are
    // ASCII.
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    // A valid character that the page cannot hold also becomes a single '?' and consumes its whole
    // sequence.
    out += FromCodePoint(cp);
    i += extra + 1;
  }
  return out;
}

std::string AnsiToUtf8(std::string_view in) {
  std::string out;
  // The reserve allows for some growth, because each byte of 0x80 or more takes two or three UTF-8
  // bytes.
  out.reserve(in.size() + in.size() / 8);
  std::size_t i = 0;
  while (i < in.size()) {
    const std::size_t ascii = AsciiPrefix(in.substr(i));
    out.append(in.substr(i, ascii));
    i += ascii;
    // After each ASCII run, exactly one non-ASCII byte is converted before the next run is looked
    // for.
    if (i < in.size()) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(in[i++])));
  }
  return out;
}

// Only single-byte case pairs are mapped. Bytes below 0xE0 that are not covered here, such as
// 0xDF, stay as they are.
char AnsiUpperChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return char(b - 32);
  if (b == 0x9A || b == 0x9C || b == 0x9E) return char(b - 0x10);  // š œ ž
  if (b == 0xFF) return char(0x9F);                                  // ÿ
  // 0xF7 is the one byte in 0xE0..0xFE without a case partner. 0xFF is handled above because its
  // capital sits at 0x9F, not 0xDF.
  if (b >= 0xE0 && b != 0xF7) return char(b - 32);                   // à..þ except ÷
  return c;
}

char AnsiLowerChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return char(b + 32);
  if (b == 0x8A || b == 0x8C || b == 0x8E) return char(b + 0x10);  // Š Œ Ž
  if (b == 0x9F) return char(0xFF);                                  // Ÿ
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return char(b + 32);      // À..Þ except ×
  return c;
}

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AnsiUpperChar(c);
  return out;
}

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AnsiLowerChar(c);
  return out;
}

// char may be signed, but bytes of 0x80 or more fall outside 'A'..'Z' either way, so only ASCII
// letters change.
std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Case mapping never changes the byte count, so strings of different lengths cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
  return true;
}

}  // namespace quorlix
