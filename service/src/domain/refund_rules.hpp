#pragma once
// The amounts of a refund: what may be approved and what is paid out.
#include <string>

#include "domain/codes.hpp"
#include "domain/errors.hpp"
#include "domain/money.hpp"

namespace kestrix::refund_rules {

struct Amounts {
  Cents refund_amount = 0, restocking_fee = 0, shipping_refund = 0;
};

// 0 ≤ fee ≤ amount ≤ price, shipping ≥ 0, and a paid-out amount that is never negative. Only a
// replacement may carry an amount of 0.
Status check(RefundType refund_type, const Amounts& a, Cents original_price);

// What is paid out: the refund amount, less the restocking fee, plus the shipping refund.
Cents net_refund(const Amounts& a);

}  // namespace kestrix::refund_rules
