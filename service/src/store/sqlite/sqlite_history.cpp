#include "store/sqlite/sqlite_session.hpp"

#include "store/history_readers.hpp"

namespace kestrix::sqlite {

std::vector<AuditRow> SqliteSession::audit_of_return(Id return_id) {
  auto st = db_.query(KESTRIX_AUDIT_OF_RETURN_SQL("?"), return_id);
  std::vector<AuditRow> out;
  while (st.step()) out.push_back(audit_row_from(st));
  return out;
}

void SqliteSession::for_each_processed_refund(Millis from, Millis until,
                                              const std::function<bool(const ProcessedRefundRow&)>& visit) {
  // A statement steps through its rows as they are read: memory stays flat at any length.
  static const std::string sql = processed_refunds_sql("?1", "?2");
  auto st = db_.query(sql, from, until);
  while (st.step())
    if (!visit(processed_refund_from(st))) return;
}

}  // namespace kestrix::sqlite
