/*
 * Lists, for each of the four statistics answers, the figures it carries as a tuple. Each entry
 * ties a member to its wire name and a kind: count, per-key counts, figure or money. The tuple
 * order is the order in which the answer's figures appear. A compile-time check rejects any answer
 * that uses one wire name twice.
 */
#pragma once
// The statistics answers' figures, said once, in the order the wire shows them.
#include "domain/field_table.hpp"
#include "domain/records.hpp"

namespace kestrix::fields {

template <>
struct Table<ReturnStats> {
  using S = ReturnStats;
  // Both totals are Money, kept apart from the Figure kind that the average of days uses.
  static constexpr auto all = std::make_tuple(
      answer<Kind::Count>(&S::total_returns, "totalReturns"),
      answer<Kind::Count>(&S::received_today, "receivedToday"),
      answer<Kind::Count>(&S::in_inspection, "inInspection"),
      answer<Kind::Counts>(&S::by_status, "byStatus"),
      answer<Kind::Counts>(&S::by_reason, "byReason"),
      answer<Kind::Figure>(&S::avg_processing_days, "avgProcessingDays"),
      answer<Kind::Money>(&S::total_refunded, "totalRefunded"),
      answer<Kind::Money>(&S::total_restocking_fees, "totalRestockingFees"));
};

template <>
struct Table<RmaStats> {
  using S = RmaStats;
  static constexpr auto all = std::make_tuple(answer<Kind::Count>(&S::active, "activeRMAs"),
                                              answer<Kind::Count>(&S::total_issued, "totalIssued"),
                                              answer<Kind::Figure>(&S::avg_days_to_return, "avgDaysToReturn"));
};

template <>
struct Table<RefundStats> {
  using S = RefundStats;
  // avgRefundAmount is an average but carries the Money kind, like the totals beside it, rather
  // than Figure.
  static constexpr auto all = std::make_tuple(answer<Kind::Money>(&S::pending_amount, "pendingAmount"),
                                              answer<Kind::Count>(&S::processed_today, "processedToday"),
                                              answer<Kind::Money>(&S::avg_refund_amount, "avgRefundAmount"),
                                              answer<Kind::Count>(&S::total_refunds, "totalRefunds"),
                                              answer<Kind::Money>(&S::total_amount, "totalAmount"));
};

template <>
struct Table<InspectionStats> {
  using S = InspectionStats;
  static constexpr auto all = std::make_tuple(answer<Kind::Count>(&S::today_count, "todayCount"),
                                              answer<Kind::Counts>(&S::by_grade, "byGrade"),
                                              answer<Kind::Count>(&S::total_inspections, "totalInspections"),
                                              answer<Kind::Figure>(&S::functional_rate, "functionalRate"));
};

// A repeated wire name in any of the four tables stops the build, so an answer can never carry the
// same key twice.
static_assert(names_are_unique<ReturnStats>() && names_are_unique<RmaStats>() && names_are_unique<RefundStats>() &&
                  names_are_unique<InspectionStats>(),
              "a wire name stands twice in one statistics answer");

}  // namespace kestrix::fields
