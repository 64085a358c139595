#include "store/postgres/pg_session.hpp"

#include "store/history_readers.hpp"
#include "store/postgres/pg_pages.hpp"

namespace kestrix::postgres {

std::vector<AuditRow> PgSession::audit_of_return(Id return_id) {
  const auto rows = db_.query(KESTRIX_AUDIT_OF_RETURN_SQL("$1"), return_id);
  std::vector<AuditRow> out;
  out.reserve(static_cast<std::size_t>(rows.size()));
  for (int i = 0; i < rows.size(); ++i) out.push_back(audit_row_from(Row{rows, i}));
  return out;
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
