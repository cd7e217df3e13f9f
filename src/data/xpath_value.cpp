/*
 * Turns data values into XPath text: a string literal that suits whatever quotes the value holds,
 * and a check that an id is a plain decimal number.
 */
#include "data/xpath_value.h"

namespace quorlix {

std::string XPathLiteral(std::string_view value) {
  if (value.find('\'') == std::string_view::npos) return "'" + std::string(value) + "'";
  if (value.find('"') == std::string_view::npos) return "\"" + std::string(value) + "\"";
  // Both quotes: apostrophe-free pieces joined with "'".
  std::string expr = "concat(";
  std::size_t start = 0;
  while (true) {
    const std::size_t quote = value.find('\'', start);
    // At the last piece quote is npos, so the length wraps large and substr takes the rest; a'b"
    // gives concat('a', "'", 'b"').
    const std::string_view piece = value.substr(start, quote - start);
    if (!piece.empty()) expr += "'" + std::string(piece) + "', ";
    if (quote == std::string_view::npos) break;
    expr += "\"'\", ";
    start = quote + 1;
  }
  expr.resize(expr.size() - 2);  // the last ", "
  return expr + ")";
}

bool IsPlainNumber(std::string_view id) {
  std::size_t i = 0;
  if (i < id.size() && id[i] == '-') ++i;
  bool digit = false, point = false;
  for (; i < id.size(); ++i) {
    const char c = id[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A lone "-" or "." sets no digit and is rejected.
  return digit;
}

}  // namespace quorlix
