/*
 * Plain value structs for returns, RMAs, inspections and refunds, plus the statistics answers,
 * with money in cents and instants in milliseconds. The field tables in record_fields.hpp point at
 * these members, so a member added here reaches the wire and the stores only once it is listed
 * there. Optional members mark values that may be absent. The default initialisers are what a
 * fresh request record starts from.
 */
#pragma once
// The business records as the service keeps them (money in cents, instants in milliseconds).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/clock.hpp"
#include "domain/codes.hpp"
#include "domain/money.hpp"

namespace kestrix {

using Id = std::int64_t;
using Text = std::optional<std::string>;

struct ReturnRecord {
  // Zero until the database chooses it: a Key field is never inserted.
  Id id = 0;
  std::string rma_number;
  ReturnStatus status = ReturnStatus::Requested;
  ReturnType type = ReturnType::Customer;
  ReturnReason reason = ReturnReason::Other;
  // An empty optional is a field the request left out, and take() then keeps the stored value
  // instead of copying it.
  Text reason_details, customer_name, customer_email, order_id;
  Cents original_price = 0;
  Cents shipping_cost = 0;
  std::optional<Cents> refund_amount, restocking_fee;
  Text condition_on_return, return_tracking_number, return_carrier, notes;
  Millis created_at = 0, updated_at = 0;
  std::optional<Millis> received_at, inspected_at;
  // Only a true value is written on the wire (FlagIfSet).
  bool deleted = false;
};

struct RmaRecord {
  Id id = 0;
  Id return_id = 0;
  std::string rma_number;
  RmaStatus status = RmaStatus::Active;
  Millis authorized_at = 0;
  std::string authorized_by;
  Millis expires_at = 0;
  std::optional<Carrier> carrier;
  Text return_tracking_number, return_instructions, special_handling;
  std::optional<Millis> received_at;
  Text received_by, return_location, receipt_notes, cancel_reason;
};

struct InspectionRecord {
  Id id = 0;
  Id return_id = 0;
  std::string inspection_id;
  std::string rma_number;
  std::string inspected_by;
  Millis inspected_at = 0;
  Grade grade = Grade::A;
  bool is_functional = false, has_original_packaging = false, has_all_accessories = false,
       has_physical_damage = false;
  Text damage_description;
  Disposition recommended_disposition = Disposition::Restock;
  Text notes;
};

struct RefundRecord {
  Id id = 0;
  Id return_id = 0;
  std::string refund_id;
  std::string rma_number;
  RefundStatus status = RefundStatus::Pending;
  RefundType refund_type = RefundType::Full;
  Millis created_at = 0;
  // original_amount and net_refund are read by no request, so the service sets them; the other
  // three come from the making request.
  Cents original_amount = 0, refund_amount = 0, restocking_fee = 0, shipping_refund = 0, net_refund = 0;
  Text approved_by;
  std::optional<Millis> approved_at;
  Text processed_by;
  std::optional<Millis> processed_at;
  Text refund_method, transaction_id, notes;
};

// Statistics: counts by code, in the code table's order.
struct ReturnStats {
  std::int64_t total_returns = 0, received_today = 0, in_inspection = 0;
  // One count per status at codes::index of the status, so
  // by_status[index(ReturnStatus::Received)] is slot 3.
  codes::CodeCounts<ReturnStatus> by_status{};
  codes::CodeCounts<ReturnReason> by_reason{};
  std::optional<double> avg_processing_days;
  Cents total_refunded = 0, total_restocking_fees = 0;
};

struct RmaStats {
  std::int64_t active = 0, total_issued = 0;
  std::optional<double> avg_days_to_return;
};

struct RefundStats {
  Cents pending_amount = 0;
  std::int64_t processed_today = 0, total_refunds = 0;
  Cents avg_refund_amount = 0, total_amount = 0;
};

struct InspectionStats {
  std::int64_t today_count = 0, total_inspections = 0;
  codes::CodeCounts<Grade> by_grade{};
  std::optional<double> functional_rate;
};

}  // namespace kestrix
