/*
 * Declares the status check each workflow action runs before it changes a record. It also names
 * the sets of return statuses that several actions share, and the membership test that those
 * checks and the workflow itself use.
 */
#pragma once
// Which status each workflow action starts from, and the 409 text when it does not.
#include <initializer_list>
#include <string_view>

#include "domain/errors.hpp"
#include "domain/records.hpp"

namespace kestrix::transitions {

// "Return RMA-2026-000123 is REFUNDED; only a RECEIVED return can be inspected"
Status require_return_status(const ReturnRecord& r, std::initializer_list<ReturnStatus> allowed,
                             std::string_view action);
Status require_rma_status(const RmaRecord& r, std::initializer_list<RmaStatus> allowed, std::string_view action);
Status require_refund_status(const RefundRecord& r, std::initializer_list<RefundStatus> allowed,
                             std::string_view action);

// The goods have not arrived in any of these statuses; deleting a return and closing one through
// RMA cancellation accept only these.
inline constexpr std::initializer_list<ReturnStatus> BEFORE_RECEIPT = {ReturnStatus::Requested, ReturnStatus::RmaIssued,
                                                                      ReturnStatus::InTransit};
inline constexpr std::initializer_list<ReturnStatus> AWAITING_ARRIVAL = {ReturnStatus::RmaIssued,
                                                                        ReturnStatus::InTransit};
// Once a return stands in one of these, update_return lets its status be set to another value;
// from any other status it refuses a change.
inline constexpr std::initializer_list<ReturnStatus> DECIDED = {ReturnStatus::Refunded, ReturnStatus::Denied};
inline constexpr std::initializer_list<ReturnStatus> FINAL_STEPS = {ReturnStatus::Restocked, ReturnStatus::Disposed};

template <class Code>
constexpr bool is_one_of(Code status, std::initializer_list<Code> allowed) {
  for (auto s : allowed)
    if (s == status) return true;
  return false;
}

}  // namespace kestrix::transitions
