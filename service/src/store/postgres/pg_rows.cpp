#include "store/postgres/pg_rows.hpp"

namespace kestrix::postgres {

ReturnRecord read_return(const Row& st) {
  ReturnRecord r;
  r.id = st.integer(0);
  r.rma_number = st.text(1);
  r.status = st.text(2);
  r.type = st.text(3);
  r.reason = st.text(4);
  r.reason_details = st.optional_text(5);
  r.customer_name = st.optional_text(6);
  r.customer_email = st.optional_text(7);
  r.order_id = st.optional_text(8);
  r.original_price = st.integer(9);
  r.shipping_cost = st.integer(10);
  r.refund_amount = st.optional_integer(11);
  r.restocking_fee = st.optional_integer(12);
  r.condition_on_return = st.optional_text(13);
  r.return_tracking_number = st.optional_text(14);
  r.return_carrier = st.optional_text(15);
  r.notes = st.optional_text(16);
  r.created_at = st.integer(17);
  r.updated_at = st.integer(18);
  r.received_at = st.optional_integer(19);
  r.inspected_at = st.optional_integer(20);
  r.deleted = st.boolean(21);
  return r;
}

RmaRecord read_rma(const Row& st) {
  RmaRecord r;
  r.id = st.integer(0);
  r.return_id = st.integer(1);
  r.rma_number = st.text(2);
  r.status = st.text(3);
  r.authorized_at = st.integer(4);
  r.authorized_by = st.text(5);
  r.expires_at = st.integer(6);
  r.carrier = st.optional_text(7);
  r.return_tracking_number = st.optional_text(8);
  r.return_instructions = st.optional_text(9);
  r.special_handling = st.optional_text(10);
  r.received_at = st.optional_integer(11);
  r.received_by = st.optional_text(12);
  r.return_location = st.optional_text(13);
  r.receipt_notes = st.optional_text(14);
  r.cancel_reason = st.optional_text(15);
  return r;
}

InspectionRecord read_inspection(const Row& st) {
  InspectionRecord r;
  r.id = st.integer(0);
  r.return_id = st.integer(1);
  r.inspection_id = st.text(2);
  r.rma_number = st.text(3);
  r.inspected_by = st.text(4);
  r.inspected_at = st.integer(5);
  r.grade = st.text(6);
  r.is_functional = st.boolean(7);
  r.has_original_packaging = st.boolean(8);
  r.has_all_accessories = st.boolean(9);
  r.has_physical_damage = st.boolean(10);
  r.damage_description = st.optional_text(11);
  r.recommended_disposition = st.text(12);
  r.notes = st.optional_text(13);
  return r;
}

RefundRecord read_refund(const Row& st) {
  RefundRecord r;
  r.id = st.integer(0);
  r.return_id = st.integer(1);
  r.refund_id = st.text(2);
  r.rma_number = st.text(3);
  r.status = st.text(4);
  r.refund_type = st.text(5);
  r.created_at = st.integer(6);
  r.original_amount = st.integer(7);
  r.refund_amount = st.integer(8);
  r.restocking_fee = st.integer(9);
  r.shipping_refund = st.integer(10);
  r.net_refund = st.integer(11);
  r.approved_by = st.optional_text(12);
  r.approved_at = st.optional_integer(13);
  r.processed_by = st.optional_text(14);
  r.processed_at = st.optional_integer(15);
  r.refund_method = st.optional_text(16);
  r.transaction_id = st.optional_text(17);
  r.notes = st.optional_text(18);
  return r;
}

}  // namespace kestrix::postgres
