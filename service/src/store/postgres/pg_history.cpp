#include "store/postgres/pg_session.hpp"

#include "store/history_readers.hpp"
#include "store/postgres/pg_pages.hpp"

namespace kestrix::postgres {

// Entries written before the audit kept requests as read hold their bodies as sent, up to the
// largest body a request may have each: their pages are short, so a page of them stays small.
void PgSession::for_each_audit_entry(Id return_id, const std::function<bool(const AuditRow&)>& visit) {
  static constexpr int AUDIT_PAGE_ROWS = 32;
  in_pages(db_, KESTRIX_AUDIT_OF_RETURN_SQL("$1"), {param(return_id)},
           [&](const Row& row) { return visit(audit_row_from(row)); }, AUDIT_PAGE_ROWS);
}

// A cursor of the read's transaction, a page at a time: a year of refunds costs one page of
// memory, and the snapshot keeps the pages consistent with each other.
void PgSession::for_each_processed_refund(Millis from, Millis until,
                                          const std::function<bool(const ProcessedRefundRow&)>& visit) {
  static const std::string sql = processed_refunds_sql("$1", "$2");
  in_pages(db_, sql, {param(from), param(until)},
           [&](const Row& row) { return visit(processed_refund_from(row)); });
}

}  // namespace kestrix::postgres
