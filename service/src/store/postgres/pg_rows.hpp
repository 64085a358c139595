#pragma once
// Column lists and row readers, one per record; the SELECTs in the session use these lists.
#include "store/postgres/pg_connection.hpp"

namespace kestrix::postgres {

#define KESTRIX_PG_RETURN_COLUMNS                                                                               \
  "id, rma_number, status, type, reason, reason_details, customer_name, customer_email, order_id, "           \
  "original_price, shipping_cost, refund_amount, restocking_fee, condition_on_return, return_tracking_number, " \
  "return_carrier, notes, created_at, updated_at, received_at, inspected_at, deleted"
#define KESTRIX_PG_RMA_COLUMNS                                                                                 \
  "id, return_id, rma_number, status, authorized_at, authorized_by, expires_at, carrier, "                \
  "return_tracking_number, return_instructions, special_handling, received_at, received_by, return_location, " \
  "receipt_notes, cancel_reason"
#define KESTRIX_PG_INSPECTION_COLUMNS                                                                          \
  "id, return_id, inspection_id, rma_number, inspected_by, inspected_at, grade, is_functional, "             \
  "has_original_packaging, has_all_accessories, has_physical_damage, damage_description, "                   \
  "recommended_disposition, notes"
#define KESTRIX_PG_REFUND_COLUMNS                                                                               \
  "id, return_id, refund_id, rma_number, status, refund_type, created_at, original_amount, refund_amount, "     \
  "restocking_fee, shipping_refund, net_refund, approved_by, approved_at, processed_by, processed_at, "        \
  "refund_method, transaction_id, notes"

ReturnRecord read_return(const Row& row);
RmaRecord read_rma(const Row& row);
InspectionRecord read_inspection(const Row& row);
RefundRecord read_refund(const Row& row);

template <class Record, class Reader>
std::vector<Record> read_all(const Rows& rows, Reader reader) {
  std::vector<Record> out;
  out.reserve(static_cast<std::size_t>(rows.size()));
  for (int i = 0; i < rows.size(); ++i) out.push_back(reader(Row{rows, i}));
  return out;
}

template <class Record, class Reader>
std::optional<Record> read_one(const Rows& rows, Reader reader) {
  if (rows.size() == 0) return std::nullopt;
  return reader(Row{rows, 0});
}

}  // namespace kestrix::postgres
