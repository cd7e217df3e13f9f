// One writer for the lines of every delimited feed file. The formats differ in
// their separator, whether each field stands between double quotes, how a
// value is cleaned of the characters that would break its line or its quotes,
// and whether the last field of a line is followed by a separator. Every line
// ends with CR LF.
//
//   kOpenSemicolon    AutoScout24, VPN, NeoWebCar: fields as they are, each
//                     followed by ";"; a ";" inside a value becomes "." and a
//                     CR, LF or TAB a blank, so a value never splits its line.
//   kQuotedSemicolon  AnnoncesJaunes, AxeCibles: "value";"value" with no ";"
//                     after the last field; double quotes are removed from a
//                     value and ";" becomes "."; line breaks stay inside the
//                     quotes. Column titles are written as they are (AddAsIs).
//   kQuotedBlanked    LArgus: "value";"value", a double quote inside a value
//                     becomes a blank.
//   kTabbed           PVO: fields as they are, each followed by a TAB; TAB, CR
//                     and LF inside a value become blanks. (The file's first
//                     line, "??", "1.0" and the date, has no TAB at its end.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlix {

struct DelimitedFormat {
  char separator;
  bool quoted;             // each field between double quotes
  bool trailingSeparator;  // a separator after the last field of a line too
  // Cleaning of a value: each character of `dropped` is removed, each of
  // `replaced` becomes the character at the same place in `replacements`.
  std::string_view dropped;
  std::string_view replaced;
  std::string_view replacements;
};

inline constexpr DelimitedFormat kOpenSemicolon{';', false, true, "", ";\r\n\t", ".   "};
inline constexpr DelimitedFormat kQuotedSemicolon{';', true, false, "\"", ";", "."};
inline constexpr DelimitedFormat kQuotedBlanked{';', true, false, "", "\"", " "};
inline constexpr DelimitedFormat kTabbed{'\t', false, true, "", "\t\r\n", "   "};

// The line of one record (or the header), built field by field.
class DelimitedLine {
 public:
  explicit DelimitedLine(const DelimitedFormat& format) : format_(format) {}

  // A value, cleaned by the format's rule.
  DelimitedLine& Add(std::string_view value);
  // `count` empty fields.
  DelimitedLine& AddEmpty(int count = 1);
  // A text written as it is (quoted when the format quotes): column titles.
  DelimitedLine& AddAsIs(std::string_view text);

  int FieldCount() const { return count_; }
  // The fields with their separators, without the line end.
  const std::string& Fields() const { return fields_; }
  // The fields and CR LF.
  std::string Line() const { return fields_ + "\r\n"; }
  // Appends the line and CR LF to a file text.
  void AppendTo(std::string& text) const { text.append(fields_).append("\r\n"); }
  void Clear();

 private:
  void Put(std::string_view text, bool clean);

  DelimitedFormat format_;
  std::string fields_;
  int count_ = 0;
};

}  // namespace quorlix
