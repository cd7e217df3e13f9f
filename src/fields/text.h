// The string rules the feeds share, with the corners they rely on: a search
// for the empty text finds nothing, and a piece taken past the end of a text
// is empty rather than an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlix {

// Position (from 1) of the first occurrence of `sub` in `text`; 0 when it does
// not occur or `sub` is empty.
std::size_t Pos(std::string_view sub, std::string_view text);
// `sub` occurs in `text` (never for an empty `sub`), letter case counting.
bool Contains(std::string_view text, std::string_view sub);
// At most `count` characters from position `index` (from 1); empty when the
// position lies past the end or the count is not positive. An index below 1
// counts as 1.
std::string Copy(std::string_view text, std::ptrdiff_t index, std::ptrdiff_t count);
// Without the blanks and control characters (bytes up to 0x20) at both ends.
std::string Trim(std::string_view text);

}  // namespace quorlix
