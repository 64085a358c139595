/*
 * Turns the counters the stores keep into the four statistics records. Every figure is read by
 * name through get, so an empty map yields zero counts and empty means rather than an error.
 * by_code fills one slot per code by appending the code's wire name to a prefix. Means come from a
 * total-and-count pair of counters, and today's counts arrive from the caller.
 */
#include "store/counter_stats.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "domain/codes.hpp"

namespace kestrix {
namespace {

// A counter never written reads as 0, so a missing key is never an error.
std::int64_t get(const Counters& all, const std::string& name) {
  auto it = all.find(name);
  return it == all.end() ? 0 : it->second;
}

// Every code of the table, zeros included, so an answer always lists them all.
template <codes::Coded Code>
codes::CodeCounts<Code> by_code(const Counters& all, const std::string& prefix) {
  codes::CodeCounts<Code> out{};
  // Slots follow codes::index, so a code with no counter still holds 0 in its place.
  for (auto code : codes::all<Code>()) out[codes::index(code)] = get(all, prefix + std::string(codes::name(code)));
  return out;
}

// The counter of one code: "refunds.net." + PROCESSED.
template <codes::Coded Code>
std::int64_t get(const Counters& all, const std::string& prefix, Code code) {
  return get(all, prefix + std::string(codes::name(code)));
}

std::optional<double> mean_days(std::int64_t total_ms, std::int64_t count) {
  // With no count the mean is left empty rather than shown as zero days.
  if (count <= 0) return std::nullopt;
  return static_cast<double>(total_ms) / static_cast<double>(count) / static_cast<double>(MILLIS_PER_DAY);
}

}  // namespace

ReturnStats return_stats_from(const Counters& all, std::int64_t received_today) {
  ReturnStats s;
  s.total_returns = get(all, "returns");
  s.by_status = by_code<ReturnStatus>(all, "returns.status.");
  s.by_reason = by_code<ReturnReason>(all, "returns.reason.");
  // Returns in Received status are the ones counted as in inspection.
  s.in_inspection = s.by_status[codes::index(ReturnStatus::Received)];
  s.avg_processing_days = mean_days(get(all, "returns.processing.ms"), get(all, "returns.processing.count"));
  s.received_today = received_today;
  // Only processed refunds count as refunded; approved ones are the pending amount in
  // refund_stats_from.
  s.total_refunded = get(all, "refunds.net.", RefundStatus::Processed);
  s.total_restocking_fees = get(all, "refunds.fee.", RefundStatus::Processed);
  return s;
}

RmaStats rma_stats_from(const Counters& all) {
  RmaStats s;
  s.active = get(all, "rmas.status.", RmaStatus::Active);
  s.total_issued = get(all, "rmas");
  s.avg_days_to_return = mean_days(get(all, "rmas.to_return.ms"), get(all, "rmas.to_return.count"));
  return s;
}

RefundStats refund_stats_from(const Counters& all, std::int64_t processed_today) {
  RefundStats s;
  s.pending_amount = get(all, "refunds.net.", RefundStatus::Approved);
  s.total_refunds = get(all, "refunds.count.", RefundStatus::Processed);
  s.total_amount = get(all, "refunds.net.", RefundStatus::Processed);
  // The average rounds half up in whole cents: 3 refunds totalling 1001 give (1001 + 1) / 3 = 334,
  // where plain division would give 333.
  s.avg_refund_amount = s.total_refunds > 0 ? (s.total_amount + s.total_refunds / 2) / s.total_refunds : 0;
  s.processed_today = processed_today;
  return s;
}

InspectionStats inspection_stats_from(const Counters& all, std::int64_t inspected_today) {
  InspectionStats s;
  s.total_inspections = get(all, "inspections");
  s.by_grade = by_code<Grade>(all, "inspections.grade.");
  // With no inspections the rate keeps its default, avoiding a division by zero; 45 functional of
  // 60 gives 75.0.
  if (s.total_inspections > 0)
    s.functional_rate = 100.0 * static_cast<double>(get(all, "inspections.functional")) /
                        static_cast<double>(s.total_inspections);
  s.today_count = inspected_today;
  return s;
}

}  // namespace kestrix
