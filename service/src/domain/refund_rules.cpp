/*
 * Checks a refund's amounts against the return's price and refund type. The rules run in a fixed
 * order, so the first broken rule names the error. It also computes the net payout, which the last
 * check relies on.
 */
#include "domain/refund_rules.hpp"

namespace kestrix::refund_rules {

// Example: refund 5000, fee 500, shipping 700 gives 5000 − 500 + 700 = 5200 cents.
Cents net_refund(const Amounts& a) { return a.refund_amount - a.restocking_fee + a.shipping_refund; }

Status check(RefundType refund_type, const Amounts& a, Cents original_price) {
  if (a.refund_amount < 0 || a.restocking_fee < 0 || a.shipping_refund < 0)
    return bad_input("amounts cannot be negative");
  if (a.refund_amount > original_price) return bad_input("refundAmount cannot exceed the original price of the return");
  if (a.refund_amount == 0 && refund_type != RefundType::Replacement)
    return bad_input("refundAmount must be above 0 for a " + std::string(codes::name(refund_type)) + " refund");
  if (a.restocking_fee > a.refund_amount) return bad_input("restockingFee cannot exceed refundAmount");
  if (net_refund(a) < 0) return bad_input("the net refund cannot be negative");
  return std::nullopt;
}

}  // namespace kestrix::refund_rules
