/*
 * Position, search, substring and trimming rules with 1-based positions.
 */
#include "fields/text.h"

#include <algorithm>

namespace quorlix {

std::size_t Pos(std::string_view sub, std::string_view text) {
  if (sub.empty()) return 0;
  const std::size_t at = text.find(sub);
  // Adds 1 to turn the 0-based find result into a position from 1, so that 0 can mean not found.
  return at == std::string_view::npos ? 0 : at + 1;
}

bool Contains(std::string_view text, std::string_view sub) { return Pos(sub, text) != 0; }

std::string Copy(std::string_view text, std::ptrdiff_t index, std::ptrdiff_t count) {
  if (index < 1) index = 1;
  const auto size = static_cast<std::ptrdiff_t>(text.size());
  if (count <= 0 || index > size) return {};
  // For example, Copy("abc", 2, 10) takes min(10, 3-2+1) = 2 characters, which gives "bc".
  return std::string(text.substr(index - 1, std::min(count, size - index + 1)));
}

std::string Trim(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace quorlix
