#include "store/sqlite/sqlite_session.hpp"

#include "store/history_readers.hpp"

namespace kestrix::sqlite {

// A statement steps through its rows as they are read: memory stays flat at any length.
void SqliteSession::for_each_audit_entry(Id return_id, const std::function<bool(const AuditRow&)>& visit) {
  auto st = db_.query(KESTRIX_AUDIT_OF_RETURN_SQL("?"), return_id);
  while (st.step())
    if (!visit(audit_row_from(st))) return;
}

void SqliteSession::for_each_processed_refund(Millis from, Millis until,
                                              const std::function<bool(const ProcessedRefundRow&)>& visit) {
  static const std::string sql = processed_refunds_sql("?1", "?2");
  auto st = db_.query(sql, from, until);
  while (st.step())
    if (!visit(processed_refund_from(st))) return;
}

}  // namespace kestrix::sqlite
