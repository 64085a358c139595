/*
 * Maps a database row into an AuditRow or a ProcessedRefundRow by column position. Row is any type
 * offering integer, text and their optional forms, so both databases share these readers. The
 * indexes must match the column order of KESTRIX_AUDIT_OF_RETURN_SQL and processed_refunds_sql, so
 * a column added there must be added here.
 */
#pragma once
// The row readers of store/history_rows.hpp's rows: codes become codes here, as in every row.
#include "store/history_rows.hpp"
#include "store/record_rows.hpp"

namespace kestrix {

template <class Row>
AuditRow audit_row_from(const Row& row) {
  AuditRow a;
  a.id = row.integer(0);
  a.at = row.integer(1);
  a.action = row.text(2);
  a.actor = row.text(3);
  a.desk = row.optional_text(4);
  a.body = row.optional_text(5);
  a.rma_id = row.optional_integer(6);
  a.inspection_id = row.optional_integer(7);
  // Grade and disposition are null unless the entry is an inspection.* action, since only then
  // does the join match.
  a.grade = column_value<std::optional<Grade>>(row, 8, "inspections.grade");
  a.disposition = column_value<std::optional<Disposition>>(row, 9, "inspections.recommended_disposition");
  a.refund_id = row.optional_integer(10);
  a.refund_type = column_value<std::optional<RefundType>>(row, 11, "refunds.refund_type");
  a.net_refund = row.optional_integer(12);
  return a;
}

template <class Row>
ProcessedRefundRow processed_refund_from(const Row& row) {
  ProcessedRefundRow r;
  r.rma_number = row.text(0);
  r.refund_id = row.text(1);
  r.refund_type = column_value<RefundType>(row, 2, "refunds.refund_type");
  r.original_amount = row.integer(3);
  r.restocking_fee = row.integer(4);
  r.shipping_refund = row.integer(5);
  r.net_refund = row.integer(6);
  r.refund_method = row.optional_text(7);
  r.transaction_id = row.optional_text(8);
  r.approved_by = row.optional_text(9);
  r.approved_at = row.optional_integer(10);
  // Columns 11 and 14 come from the desk subqueries; each is null when no matching audit entry
  // exists.
  r.approved_desk = row.optional_text(11);
  r.processed_by = row.optional_text(12);
  r.processed_at = row.optional_integer(13);
  r.processed_desk = row.optional_text(14);
  return r;
}

}  // namespace kestrix
