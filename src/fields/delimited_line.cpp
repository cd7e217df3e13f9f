#include "fields/delimited_line.h"

namespace quorlix {

DelimitedLine& DelimitedLine::Add(std::string_view value) {
  Put(value, true);
  return *this;
}

DelimitedLine& DelimitedLine::AddEmpty(int count) {
  for (int i = 0; i < count; ++i) Put({}, false);
  return *this;
}

DelimitedLine& DelimitedLine::AddAsIs(std::string_view text) {
  Put(text, false);
  return *this;
}

void DelimitedLine::Clear() {
  fields_.clear();
  count_ = 0;
}

void DelimitedLine::Put(std::string_view text, bool clean) {
  if (count_ > 0 && !format_.trailingSeparator) fields_ += format_.separator;
  if (format_.quoted) fields_ += '"';
  if (!clean) {
    fields_.append(text);
  } else {
    for (const char c : text) {
      if (format_.dropped.find(c) != std::string_view::npos) continue;
      const std::size_t r = format_.replaced.find(c);
      fields_ += r == std::string_view::npos ? c : format_.replacements[r];
    }
  }
  if (format_.quoted) fields_ += '"';
  if (format_.trailingSeparator) fields_ += format_.separator;
  ++count_;
}

}  // namespace quorlix
