#include "store/postgres/pg_session.hpp"

#include "store/history_readers.hpp"

namespace kestrix::postgres {

namespace {

// Rows fetched at a time from the export's cursor: a few hundred kilobytes of text.
constexpr int EXPORT_PAGE_ROWS = 500;

}  // namespace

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
  db_.query("DECLARE exported NO SCROLL CURSOR FOR " KESTRIX_PROCESSED_REFUNDS_SQL("$1", "$2"), from, until);
  for (bool more = true; more;) {
    const auto page = db_.query("FETCH " + std::to_string(EXPORT_PAGE_ROWS) + " FROM exported");
    for (int i = 0; more && i < page.size(); ++i) more = visit(processed_refund_from(Row{page, i}));
    more = more && page.size() == EXPORT_PAGE_ROWS;
  }
  db_.exec_script("CLOSE exported");
}

}  // namespace kestrix::postgres
