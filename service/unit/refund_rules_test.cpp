#include <gtest/gtest.h>

#include "domain/refund_rules.hpp"

namespace kestrix {

TEST(RefundRules, AmountsWithinThePriceAndEachOther) {
  using refund_rules::Amounts;
  struct Case {
    const char* type;
    Amounts amounts;
    bool accepted;
    Cents net;
  };
  const Cents price = 10000;
  const Case cases[] = {
      {"PARTIAL", {5000, 500, 0}, true, 4500},
      {"PARTIAL", {10000, 10000, 0}, true, 0},
      {"PARTIAL", {5000, 0, 999}, true, 5999},
      {"STORE_CREDIT", {10000, 0, 0}, true, 10000},
      {"REPLACEMENT", {0, 0, 0}, true, 0},
      {"PARTIAL", {0, 0, 0}, false, 0},
      {"PARTIAL", {10001, 0, 0}, false, 0},
      {"PARTIAL", {100, 101, 0}, false, 0},
      {"PARTIAL", {100, -1, 0}, false, 0},
      {"PARTIAL", {100, 0, -1}, false, 0},
  };
  for (const auto& c : cases) {
    const auto refused = refund_rules::check(c.type, c.amounts, price);
    EXPECT_EQ(!refused, c.accepted) << c.type << " " << c.amounts.refund_amount << " " << c.amounts.restocking_fee;
    if (refused) {
      EXPECT_EQ(refused->kind, ErrorKind::BadInput);
    } else {
      EXPECT_EQ(refund_rules::net_refund(c.amounts), c.net);
    }
  }
}

}  // namespace kestrix
