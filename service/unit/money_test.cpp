/*
 * Tests the conversion between dollar doubles and whole cents. Amounts with a fraction of a cent,
 * negative amounts, amounts above 1e9 dollars, infinity and NaN give nullopt, while 0.29 is still
 * read as 29 cents. A second test checks that a set of cent values survives the trip to dollars
 * and back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "domain/money.hpp"

namespace kestrix {

// Negative zero is accepted as 0 while -0.01 is refused, and 1e9 is accepted while 1e9 + 0.01 is
// not.
TEST(Money, DollarsBecomeWholeCentsOrAreRefused) {
  struct Case {
    double dollars;
    std::optional<Cents> cents;
  };
  const Case cases[] = {
      {0, 0},
      {0.1, 10},
      {19.99, 1999},
      {129.99, 12999},
      {1234567.89, 123456789},
      {0.29, 29},  // 0.29 * 100 is 28.999999999999996 in binary
      {1e9, 100'000'000'000},
      {1.005, std::nullopt},
      {0.001, std::nullopt},
      {-0.01, std::nullopt},
      {-0.0, 0},
      {1e9 + 0.01, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cents_from_dollars(c.dollars), c.cents) << c.dollars;
}

TEST(Money, CentsReadBackAsTheSameDollars) {
  for (Cents c : {0LL, 1LL, 29LL, 1999LL, 12999LL, 123456789LL}) {
    EXPECT_EQ(cents_from_dollars(dollars_from_cents(c)), c);
  }
}

}  // namespace kestrix
