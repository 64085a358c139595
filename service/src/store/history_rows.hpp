#pragma once
// Rows read for a return's history and for the refunds export. Plain columns, read by queries
// of their own, so neither depends on how the full records are mapped.
#include <optional>
#include <string>
#include <string_view>

#include "domain/clock.hpp"
#include "domain/money.hpp"
#include "domain/records.hpp"
#include "store/code_literals.hpp"

namespace kestrix {

// One audit entry of a return, with the RMA, inspection or refund its action touched (only the
// one of the action's own kind: a refund.* entry carries the refund, never the RMA).
struct AuditRow {
  Id id = 0;
  Millis at = 0;
  std::string action;
  std::string actor;
  std::optional<std::string> desk;
  // The request's fields as the service read them, compact JSON (entries written before hold the
  // body as sent, whitespace and all); read for a few fields only.
  std::optional<std::string> body;
  std::optional<Id> rma_id;
  std::optional<Id> inspection_id;
  std::optional<Grade> grade;
  std::optional<Disposition> disposition;
  std::optional<Id> refund_id;
  std::optional<RefundType> refund_type;
  std::optional<Cents> net_refund;
};

// A processed refund as accounting reads it, with the desks that approved and paid it.
struct ProcessedRefundRow {
  std::string rma_number;
  std::string refund_id;
  RefundType refund_type = RefundType::Full;
  Cents original_amount = 0, restocking_fee = 0, shipping_refund = 0, net_refund = 0;
  std::optional<std::string> refund_method, transaction_id;
  std::optional<std::string> approved_by;
  std::optional<Millis> approved_at;
  std::optional<std::string> approved_desk;
  std::optional<std::string> processed_by;
  std::optional<Millis> processed_at;
  std::optional<std::string> processed_desk;
};

// The SQL both databases share: the columns in the order the row readers take them.
#define KESTRIX_AUDIT_OF_RETURN_SQL(PARAM)                                                                      \
  "SELECT a.id, a.at, a.action, a.actor, a.desk, a.body, m.id, i.id, i.grade, i.recommended_disposition, "      \
  "f.id, f.refund_type, f.net_refund FROM audit a "                                                           \
  "LEFT JOIN rmas m ON m.return_id = a.return_id AND a.action LIKE 'rma.%' "                                   \
  "LEFT JOIN inspections i ON i.return_id = a.return_id AND a.action LIKE 'inspection.%' "                     \
  "LEFT JOIN refunds f ON f.return_id = a.return_id AND a.action LIKE 'refund.%' "                             \
  "WHERE a.return_id = " PARAM " ORDER BY a.id"

// The desk of the one `action` entry of the refund's return (one refund per return).
#define KESTRIX_REFUND_DESK_SQL(ACTION)                                                                         \
  "(SELECT a.desk FROM audit a WHERE a.return_id = f.return_id AND a.action = '" ACTION "' "                   \
  "ORDER BY a.id DESC LIMIT 1)"

// Refunds processed from `from` until `until`, each a placeholder in the caller's database's form.
inline std::string processed_refunds_sql(std::string_view from, std::string_view until) {
  std::string sql =
      "SELECT f.rma_number, f.refund_id, f.refund_type, f.original_amount, f.restocking_fee, f.shipping_refund, "
      "f.net_refund, f.refund_method, f.transaction_id, f.approved_by, f.approved_at, " KESTRIX_REFUND_DESK_SQL(
          "refund.approve") ", f.processed_by, f.processed_at, " KESTRIX_REFUND_DESK_SQL("refund.process") " "
      "FROM refunds f WHERE f.status = ";
  sql += sql_literal(RefundStatus::Processed);
  sql += " AND f.processed_at >= " + std::string(from) + " AND f.processed_at < " + std::string(until);
  return sql + " ORDER BY f.processed_at, f.id";
}

}  // namespace kestrix
