#include <gtest/gtest.h>

#include <cstdlib>

#include "fields/money.h"
#include "platform/number_format.h"

namespace quorlix {
namespace {

TEST(Money, PricesInSixtyFourBitCents) {
  ::setenv("LC_ALL", "C", 1);
  InitProcessFormats();
  struct Case {
    const char* text;
    std::int64_t cents;
  } cases[] = {
      {"12000", 1200000},  {"12.5", 1250},          {"0.125", 13},   {"-0.125", -13},
      {"", 0},             {"abc", 0},              {"1,5", 0},      {"inf", 0},
      {"1e300", 0},        {"30000000000", 3000000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(CentsOf(c.text), c.cents) << c.text;
  EXPECT_EQ(RoundToCents(3000.0 / 6), 50000);
  EXPECT_EQ(RoundToCents(3000 * 19.6 / 119.6), 49164);
  ::unsetenv("LC_ALL");
  InitProcessFormats();
}

}  // namespace
}  // namespace quorlix
