/*
 * Converts amounts and price texts to 64-bit whole cents.
 */
#include "fields/money.h"

#include <cmath>

#include "platform/number_format.h"

namespace quorlix {

std::int64_t RoundToCents(double amount) {
  const double cents = std::round(amount * 100);
  // 2^63: the first double beyond the 64-bit range.
  if (!std::isfinite(cents) || std::fabs(cents) >= 9223372036854775808.0) return 0;
  return static_cast<std::int64_t>(cents);
}

std::int64_t CentsOf(std::string_view amount) {
  double value = 0;
  return TryStrToFloat(amount, value) ? RoundToCents(value) : 0;
}

}  // namespace quorlix
