#pragma once
// The record columns in the order every SELECT names them, and one reader per record that turns a
// row in that order into the record. Each database's row type supplies integer, boolean, text,
// optional_integer and optional_text by column index, so the mapping lives here once.
#include <string>

#include "domain/records.hpp"
#include "store/store.hpp"

namespace kestrix {

#define KESTRIX_RETURN_COLUMNS                                                                                  \
  "id, rma_number, status, type, reason, reason_details, customer_name, customer_email, order_id, "           \
  "original_price, shipping_cost, refund_amount, restocking_fee, condition_on_return, return_tracking_number, " \
  "return_carrier, notes, created_at, updated_at, received_at, inspected_at, deleted"
#define KESTRIX_RMA_COLUMNS                                                                                 \
  "id, return_id, rma_number, status, authorized_at, authorized_by, expires_at, carrier, "                \
  "return_tracking_number, return_instructions, special_handling, received_at, received_by, return_location, " \
  "receipt_notes, cancel_reason"
#define KESTRIX_INSPECTION_COLUMNS                                                                             \
  "id, return_id, inspection_id, rma_number, inspected_by, inspected_at, grade, is_functional, "             \
  "has_original_packaging, has_all_accessories, has_physical_damage, damage_description, "                   \
  "recommended_disposition, notes"
#define KESTRIX_REFUND_COLUMNS                                                                                  \
  "id, return_id, refund_id, rma_number, status, refund_type, created_at, original_amount, refund_amount, "     \
  "restocking_fee, shipping_refund, net_refund, approved_by, approved_at, processed_by, processed_at, "        \
  "refund_method, transaction_id, notes"

// A code column holds one of its table's names; anything else is a damaged row, never a default.
template <codes::Coded Code, class Row>
Code code_column(const Row& row, int col, const char* column) {
  const auto text = row.text(col);
  if (auto code = codes::parse<Code>(text)) return *code;
  throw StoreError(std::string("unknown code in ") + column + ": " + text);
}

template <codes::Coded Code, class Row>
std::optional<Code> optional_code_column(const Row& row, int col, const char* column) {
  if (!row.optional_text(col)) return std::nullopt;
  return code_column<Code>(row, col, column);
}

template <class Row>
ReturnRecord return_from_row(const Row& row) {
  ReturnRecord r;
  r.id = row.integer(0);
  r.rma_number = row.text(1);
  r.status = code_column<ReturnStatus>(row, 2, "returns.status");
  r.type = code_column<ReturnType>(row, 3, "returns.type");
  r.reason = code_column<ReturnReason>(row, 4, "returns.reason");
  r.reason_details = row.optional_text(5);
  r.customer_name = row.optional_text(6);
  r.customer_email = row.optional_text(7);
  r.order_id = row.optional_text(8);
  r.original_price = row.integer(9);
  r.shipping_cost = row.integer(10);
  r.refund_amount = row.optional_integer(11);
  r.restocking_fee = row.optional_integer(12);
  r.condition_on_return = row.optional_text(13);
  r.return_tracking_number = row.optional_text(14);
  r.return_carrier = row.optional_text(15);
  r.notes = row.optional_text(16);
  r.created_at = row.integer(17);
  r.updated_at = row.integer(18);
  r.received_at = row.optional_integer(19);
  r.inspected_at = row.optional_integer(20);
  r.deleted = row.boolean(21);
  return r;
}

template <class Row>
RmaRecord rma_from_row(const Row& row) {
  RmaRecord r;
  r.id = row.integer(0);
  r.return_id = row.integer(1);
  r.rma_number = row.text(2);
  r.status = code_column<RmaStatus>(row, 3, "rmas.status");
  r.authorized_at = row.integer(4);
  r.authorized_by = row.text(5);
  r.expires_at = row.integer(6);
  r.carrier = optional_code_column<Carrier>(row, 7, "rmas.carrier");
  r.return_tracking_number = row.optional_text(8);
  r.return_instructions = row.optional_text(9);
  r.special_handling = row.optional_text(10);
  r.received_at = row.optional_integer(11);
  r.received_by = row.optional_text(12);
  r.return_location = row.optional_text(13);
  r.receipt_notes = row.optional_text(14);
  r.cancel_reason = row.optional_text(15);
  return r;
}

template <class Row>
InspectionRecord inspection_from_row(const Row& row) {
  InspectionRecord r;
  r.id = row.integer(0);
  r.return_id = row.integer(1);
  r.inspection_id = row.text(2);
  r.rma_number = row.text(3);
  r.inspected_by = row.text(4);
  r.inspected_at = row.integer(5);
  r.grade = code_column<Grade>(row, 6, "inspections.grade");
  r.is_functional = row.boolean(7);
  r.has_original_packaging = row.boolean(8);
  r.has_all_accessories = row.boolean(9);
  r.has_physical_damage = row.boolean(10);
  r.damage_description = row.optional_text(11);
  r.recommended_disposition = code_column<Disposition>(row, 12, "inspections.recommended_disposition");
  r.notes = row.optional_text(13);
  return r;
}

template <class Row>
RefundRecord refund_from_row(const Row& row) {
  RefundRecord r;
  r.id = row.integer(0);
  r.return_id = row.integer(1);
  r.refund_id = row.text(2);
  r.rma_number = row.text(3);
  r.status = code_column<RefundStatus>(row, 4, "refunds.status");
  r.refund_type = code_column<RefundType>(row, 5, "refunds.refund_type");
  r.created_at = row.integer(6);
  r.original_amount = row.integer(7);
  r.refund_amount = row.integer(8);
  r.restocking_fee = row.integer(9);
  r.shipping_refund = row.integer(10);
  r.net_refund = row.integer(11);
  r.approved_by = row.optional_text(12);
  r.approved_at = row.optional_integer(13);
  r.processed_by = row.optional_text(14);
  r.processed_at = row.optional_integer(15);
  r.refund_method = row.optional_text(16);
  r.transaction_id = row.optional_text(17);
  r.notes = row.optional_text(18);
  return r;
}

}  // namespace kestrix
