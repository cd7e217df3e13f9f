// Values from data pasted into XPath expressions. A value never changes the
// expression it goes into: a text becomes one literal whatever quotes it
// holds, and a record id goes into an unquoted predicate only when it is a
// plain number.
#pragma once

#include <string>
#include <string_view>

namespace quorlix {

// The value as an XPath string literal: between apostrophes when it holds
// none ('ABS'), else between double quotes, else a concat() of both kinds.
std::string XPathLiteral(std::string_view value);

// True for a plain decimal number as XPath reads it: an optional "-",
// digits with at most one decimal point, at least one digit ("12", "-3",
// "4.5", ".5"). Empty texts, blanks, "+", exponents and anything else are not.
bool IsPlainNumber(std::string_view id);

}  // namespace quorlix
