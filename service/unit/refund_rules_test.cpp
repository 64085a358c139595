#include <gtest/gtest.h>

#include "domain/refund_rules.hpp"

namespace kestrix {

TEST(RefundRules, AmountsWithinThePriceAndEachOther) {
  using refund_rules::Amounts;
  struct Case {
    RefundType type;
    Amounts amounts;
    bool accepted;
    Cents net;
  };
  const Cents price = 10000;
  const Case cases[] = {
      {RefundType::Partial, {5000, 500, 0}, true, 4500},
      {RefundType::Partial, {10000, 10000, 0}, true, 0},
      {RefundType::Partial, {5000, 0, 999}, true, 5999},
      {RefundType::StoreCredit, {10000, 0, 0}, true, 10000},
      {RefundType::Replacement, {0, 0, 0}, true, 0},
      {RefundType::Partial, {0, 0, 0}, false, 0},
      {RefundType::Partial, {10001, 0, 0}, false, 0},
      {RefundType::Partial, {100, 101, 0}, false, 0},
      {RefundType::Partial, {100, -1, 0}, false, 0},
      {RefundType::Partial, {100, 0, -1}, false, 0},
  };
  for (const auto& c : cases) {
    const auto refused = refund_rules::check(c.type, c.amounts, price);
    EXPECT_EQ(!refused, c.accepted) << codes::name(c.type) << " " << c.amounts.refund_amount << " " << c.amounts.restocking_fee;
    if (refused) {
      EXPECT_EQ(refused->kind, ErrorKind::BadInput);
    } else {
      EXPECT_EQ(refund_rules::net_refund(c.amounts), c.net);
    }
  }
}

}  // namespace kestrix
