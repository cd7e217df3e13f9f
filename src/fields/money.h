// Amounts written in cents. Cents are 64-bit: a stock's prices and their sums
// overflow 32 bits long before they stop being plausible.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorlix {

// An amount in currency units as whole cents, rounded to the nearest cent,
// halves away from zero; 0 for an amount too large for 64-bit cents or not a
// number.
std::int64_t RoundToCents(double amount);
// A price text read as a decimal number in the system format, in cents; 0 when
// it is empty or not a number.
std::int64_t CentsOf(std::string_view amount);

}  // namespace quorlix
