/*
 * Implements SqliteSession's reads and writes over its one connection db_. Lookups take a key of
 * digits as a row id and any other key as the record's business number. Lists come newest first
 * under a LIMIT, and a list with a row-visiting form shares one statement builder with it, so both
 * yield the same rows in the same order. Statistics read the trigger-kept counters by name prefix,
 * plus one count since the day's start through a named index. Inserts and updates bind record
 * fields in the order the generated statements expect.
 */
#include "store/sqlite/sqlite_session.hpp"

#include <cctype>

#include "domain/codes.hpp"
#include "domain/transitions.hpp"
#include "store/code_literals.hpp"
#include "store/counter_stats.hpp"
#include "store/record_keys.hpp"
#include "store/sqlite/rows.hpp"
#include "store/sqlite/trigram_search.hpp"

namespace kestrix::sqlite {

namespace {

// Lowers byte by byte, which in the default C locale changes only A to Z and leaves the bytes of
// multi-byte UTF-8 alone, as SQLite's built-in lower() does for the columns it is compared with.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// One record by id (a key of digits) or by its business number.
template <class Record, class Reader>
std::optional<Record> find_by_key(Connection& db, std::string_view key, const std::string& by_id,
                                  const std::string& by_number, Reader reader) {
  if (auto id = key_as_id(key)) {
    auto st = db.query(by_id, *id);
    return read_one<Record>(st, reader);
  }
  auto st = db.query(by_number, key);
  return read_one<Record>(st, reader);
}

// The statement text is built once per record type and kept in a function-local static. Returns
// the rowid SQLite gave the new row, read from the connection right after the insert.
template <class Record>
Id insert_record(Connection& db, const Record& r) {
  static const std::string sql = insert_statement<Record>(Placeholder::Question);
  auto st = db.query(sql);
  int i = 1;
  // SQLite numbers parameters from 1; each_inserted must visit the fields in the column order
  // insert_statement wrote, or values land in the wrong columns.
  each_inserted(r, [&](const auto& value) { st.bind(i++, value); });
  st.run();
  return db.last_insert_id();
}

template <class Record>
void update_record(Connection& db, const Record& r) {
  static const std::string sql = update_statement<Record>(Placeholder::Question);
  auto st = db.query(sql);
  int i = 1;
  each_updated(r, [&](const auto& value) { st.bind(i++, value); });
  st.run();
}

}  // namespace

std::optional<ReturnRecord> SqliteSession::find_return(std::string_view key) {
  if (auto id = key_as_id(key)) return find_return_by_id(*id);
  auto st = db_.query(RETURN_SELECT + "WHERE rma_number = ? AND deleted = 0", key);
  return read_one<ReturnRecord>(st, read_return);
}

std::optional<ReturnRecord> SqliteSession::find_return_by_id(Id id) {
  auto st = db_.query(RETURN_SELECT + "WHERE id = ? AND deleted = 0", id);
  return read_one<ReturnRecord>(st, read_return);
}

std::optional<RmaRecord> SqliteSession::find_rma(std::string_view key) {
  return find_by_key<RmaRecord>(db_, key, RMA_SELECT + "WHERE id = ?",
                                RMA_SELECT + "WHERE rma_number = ?", read_rma);
}

// return_id is UNIQUE in rmas, so at most one row can match.
std::optional<RmaRecord> SqliteSession::find_rma_of_return(Id return_id) {
  auto st = db_.query(RMA_SELECT + "WHERE return_id = ?", return_id);
  return read_one<RmaRecord>(st, read_rma);
}

std::optional<InspectionRecord> SqliteSession::find_inspection(std::string_view key) {
  return find_by_key<InspectionRecord>(
      db_, key, INSPECTION_SELECT + "WHERE id = ?",
      INSPECTION_SELECT + "WHERE inspection_id = ?", read_inspection);
}

std::optional<RefundRecord> SqliteSession::find_refund(std::string_view key) {
  return find_by_key<RefundRecord>(db_, key, REFUND_SELECT + "WHERE id = ?",
                                   REFUND_SELECT + "WHERE refund_id = ?", read_refund);
}

std::optional<RefundRecord> SqliteSession::find_refund_of_return(Id return_id) {
  auto st = db_.query(REFUND_SELECT + "WHERE return_id = ?", return_id);
  return read_one<RefundRecord>(st, read_refund);
}

// One fixed statement per leading filter, so the matching partial index drives the scan; the
// other filters are checked on the rows it yields.
Statement SqliteSession::list_query(const ReturnFilter& f) {
  // Filters take priority in the order status, type, reason, and an absent filter binds NULL so
  // its '?n IS NULL' test passes every row. A filter with type and reason but no status takes the
  // second branch: returns_live_by_type drives the scan and reason is tested per row.
  if (f.status)
    return db_.query(RETURN_SELECT + "WHERE deleted = 0 AND status = ?1 AND (?2 IS NULL OR type = ?2)"
                     " AND (?3 IS NULL OR reason = ?3) ORDER BY id DESC LIMIT ?4",
                     f.status, f.type, f.reason, f.limit);
  if (f.type)
    return db_.query(RETURN_SELECT + "WHERE deleted = 0 AND type = ?1 AND (?2 IS NULL OR reason = ?2)"
                     " ORDER BY id DESC LIMIT ?3",
                     f.type, f.reason, f.limit);
  if (f.reason)
    return db_.query(RETURN_SELECT + "WHERE deleted = 0 AND reason = ?1 ORDER BY id DESC LIMIT ?2",
                     f.reason, f.limit);
  return db_.query(RETURN_SELECT + "WHERE deleted = 0 ORDER BY id DESC LIMIT ?", f.limit);
}

std::vector<ReturnRecord> SqliteSession::list_returns(const ReturnFilter& f) {
  auto st = list_query(f);
  return read_all<ReturnRecord>(st, read_return);
}

// visit sees each row in place, with no record built, and stops the scan by answering false.
void SqliteSession::for_each_return_row(const ReturnFilter& f, const std::function<bool(const RowView&)>& visit) {
  auto st = list_query(f);
  each_row(st, visit);
}

std::vector<ReturnRecord> SqliteSession::list_returns_before_receipt(int limit) {
  // Built once: the before-receipt statuses are written into the text as literals, since one
  // placeholder cannot stand for a list.
  static const std::string sql = RETURN_SELECT + "WHERE deleted = 0 AND status IN (" +
                                 sql_literals(transitions::BEFORE_RECEIPT) + ") ORDER BY id DESC LIMIT ?";
  auto st = db_.query(sql, limit);
  return read_all<ReturnRecord>(st, read_return);
}

std::vector<ReturnRecord> SqliteSession::list_returns_created_since(Millis since, int limit) {
  // Ordering by created_at then id matches returns_live_by_created, so the scan can walk that
  // index backwards and stop at limit.
  auto st = db_.query(RETURN_SELECT + "WHERE deleted = 0 AND created_at >= ? ORDER BY created_at DESC, id DESC LIMIT ?",
                      since, limit);
  return read_all<ReturnRecord>(st, read_return);
}

std::vector<ReturnRecord> SqliteSession::search_returns(std::string_view text, int limit) {
  // Counts code points, not bytes, since the trigram index cannot match fewer than three
  // characters: 'é1' is three bytes but two code points, so it takes the plain scan. There
  // coalesce turns a NULL column into '' so instr gives 0, not NULL.
  if (code_points(text) >= 3) return search_by_trigrams(db_, text, limit);
  // Too short for trigrams: a plain scan, newest first, that stops at the limit.
  auto st = db_.query(RETURN_SELECT + "WHERE deleted = 0 AND (instr(lower(rma_number), ?1)"
                      " OR instr(lower(coalesce(order_id, '')), ?1) OR instr(lower(coalesce(customer_name, '')), ?1)"
                      " OR instr(lower(coalesce(customer_email, '')), ?1)"
                      " OR instr(lower(coalesce(return_tracking_number, '')), ?1)) ORDER BY id DESC LIMIT ?2",
                      ascii_lower(text), limit);
  return read_all<ReturnRecord>(st, read_return);
}

// Oldest received first, matching returns_live_queue (status, received_at, id); rows with no
// received_at, which SQLite sorts as smallest, come first, and a limit of 0 or below means every
// row.
Statement SqliteSession::queue_query(ReturnStatus status, int limit) {
  return db_.query(RETURN_SELECT + "WHERE deleted = 0 AND status = ? ORDER BY received_at, id LIMIT ?",
                   status, limit > 0 ? limit : -1);  // SQLite reads a negative LIMIT as none
}

std::vector<ReturnRecord> SqliteSession::list_returns_queue(ReturnStatus status, int limit) {
  auto st = queue_query(status, limit);
  return read_all<ReturnRecord>(st, read_return);
}

void SqliteSession::for_each_in_queue_row(ReturnStatus status, int limit,
                                          const std::function<bool(const RowView&)>& visit) {
  auto st = queue_query(status, limit);
  each_row(st, visit);
}

Statement SqliteSession::rmas_query() {
  return db_.query(RMA_SELECT + "ORDER BY authorized_at DESC, id DESC");
}

std::vector<RmaRecord> SqliteSession::list_rmas() {
  auto st = rmas_query();
  return read_all<RmaRecord>(st, read_rma);
}

void SqliteSession::for_each_rma_row(const std::function<bool(const RowView&)>& visit) {
  auto st = rmas_query();
  each_row(st, visit);
}

std::vector<InspectionRecord> SqliteSession::list_inspections(const InspectionFilter& f) {
  if (f.grade) {
    auto st = db_.query(INSPECTION_SELECT + "WHERE grade = ? ORDER BY id DESC LIMIT ?",
                        f.grade, f.limit);
    return read_all<InspectionRecord>(st, read_inspection);
  }
  auto st = db_.query(INSPECTION_SELECT + "ORDER BY id DESC LIMIT ?", f.limit);
  return read_all<InspectionRecord>(st, read_inspection);
}

std::vector<RefundRecord> SqliteSession::list_refunds(const RefundFilter& f) {
  if (f.status) {
    auto st = db_.query(REFUND_SELECT + "WHERE status = ?1 AND (?2 IS NULL OR refund_type = ?2) ORDER BY id DESC LIMIT ?3",
                        f.status, f.type, f.limit);
    return read_all<RefundRecord>(st, read_refund);
  }
  if (f.type) {
    auto st = db_.query(REFUND_SELECT + "WHERE refund_type = ? ORDER BY id DESC LIMIT ?",
                        f.type, f.limit);
    return read_all<RefundRecord>(st, read_refund);
  }
  auto st = db_.query(REFUND_SELECT + "ORDER BY id DESC LIMIT ?", f.limit);
  return read_all<RefundRecord>(st, read_refund);
}

namespace {

// All counters whose name starts with `prefix`, through the primary key: a handful of rows.
std::map<std::string, std::int64_t> counters(Connection& db, std::string_view prefix) {
  // The range from prefix up to prefix with its last byte raised by one holds exactly the names
  // starting with prefix: 'refunds.' gives 'refunds/', 'returns' gives 'returnt'. prefix must not
  // be empty, as back() needs a character.
  std::string upper(prefix);
  upper.back() = static_cast<char>(upper.back() + 1);
  auto st = db.query("SELECT name, value FROM counters WHERE name >= ? AND name < ?", prefix, upper);
  std::map<std::string, std::int64_t> out;
  while (st.step()) out.emplace(st.text(0), st.integer(1));
  return out;
}

std::int64_t count_of(Statement st) {
  return st.step() ? st.integer(0) : 0;
}

}  // namespace

// The 'returns' prefix also brings the returns.processing pair kept by the refund trigger; the
// refund names never overlap it. INDEXED BY pins the partial index: SQLite refuses to prepare the
// statement if that index cannot be used.
ReturnStats SqliteSession::return_stats(Millis day_start) {
  auto all = counters(db_, "returns");
  all.merge(counters(db_, "refunds."));
  return return_stats_from(all, count_of(db_.query("SELECT count(*) FROM returns INDEXED BY returns_live_by_received"
                                                   " WHERE deleted = 0 AND received_at >= ?",
                                                   day_start)));
}

RmaStats SqliteSession::rma_stats() { return rma_stats_from(counters(db_, "rmas")); }

RefundStats SqliteSession::refund_stats(Millis day_start) {
  // Built once with the status as a literal: SQLite uses a partial index only when the query's
  // WHERE implies the index's own, and a bound parameter would not, so INDEXED BY
  // refunds_processed_by_time would fail.
  static const std::string since = "SELECT count(*) FROM refunds INDEXED BY refunds_processed_by_time WHERE status = " +
                                   sql_literal(RefundStatus::Processed) + " AND processed_at >= ?";
  return refund_stats_from(counters(db_, "refunds."), count_of(db_.query(since, day_start)));
}

InspectionStats SqliteSession::inspection_stats(Millis day_start) {
  return inspection_stats_from(
      counters(db_, "inspections"),
      count_of(db_.query("SELECT count(*) FROM inspections INDEXED BY inspections_by_time WHERE inspected_at >= ?",
                         day_start)));
}

std::optional<Millis> SqliteSession::earliest_active_rma_expiry() {
  // The literal status lets rmas_active_by_expiry, partial on ACTIVE, answer min() directly; with
  // no active RMA, min() yields one NULL row rather than none.
  static const std::string sql = "SELECT min(expires_at) FROM rmas WHERE status = " + sql_literal(RmaStatus::Active);
  auto st = db_.query(sql);
  return st.step() ? st.optional_integer(0) : std::nullopt;
}

// EXISTS stops at the first row; returns marked deleted count too, so a file whose returns are all
// deleted is not empty.
bool SqliteSession::is_empty() {
  auto st = db_.query("SELECT EXISTS (SELECT 1 FROM returns)");
  return !(st.step() && st.integer(0) != 0);
}

// One upsert numbers atomically: the first call for a prefix and year inserts 1, each later one
// adds 1, and RETURNING hands back the new value, so three calls yield 1, 2, 3.
std::int64_t SqliteSession::next_sequence(std::string_view prefix, int year) {
  auto st = db_.query(
      "INSERT INTO sequences(prefix, year, value) VALUES (?1, ?2, 1)"
      " ON CONFLICT(prefix, year) DO UPDATE SET value = value + 1 RETURNING value",
      prefix, year);
  if (!st.step()) throw StoreError("numbering failed");
  const auto value = st.integer(0);
  // Steps the statement to its end after the value is read, so it is not left part-way.
  st.run();
  return value;
}

Id SqliteSession::insert_return(const ReturnRecord& r) { return insert_record(db_, r); }
void SqliteSession::update_return(const ReturnRecord& r) { update_record(db_, r); }
Id SqliteSession::insert_rma(const RmaRecord& r) { return insert_record(db_, r); }
void SqliteSession::update_rma(const RmaRecord& r) { update_record(db_, r); }
Id SqliteSession::insert_inspection(const InspectionRecord& r) { return insert_record(db_, r); }
Id SqliteSession::insert_refund(const RefundRecord& r) { return insert_record(db_, r); }
void SqliteSession::update_refund(const RefundRecord& r) { update_record(db_, r); }

// Expires active RMAs due by now, earliest expiry first, at most at_most per call: with five
// overdue and at_most 2, two expire and 2 is returned. The rmas trigger moves each between status
// counters.
int SqliteSession::expire_overdue_rmas(Millis now, int at_most) {
  static const std::string active = sql_literal(RmaStatus::Active);
  static const std::string sql = "UPDATE rmas SET status = " + sql_literal(RmaStatus::Expired) + " WHERE id IN (SELECT id FROM rmas WHERE status = " +
                                 active + " AND expires_at <= ? ORDER BY expires_at LIMIT ?)";
  db_.query(sql, now, at_most).run();
  return db_.changes();
}

void SqliteSession::append_audit(const AuditEntry& e) {
  // No desk is stored as NULL, so "which actions came without a certificate" is a plain IS NULL.
  const auto or_null = [](const std::string& v) { return v.empty() ? std::nullopt : std::optional<std::string>(v); };
  db_.query(
         "INSERT INTO audit(at, action, return_id, records, actor, body, desk, desk_issuer, desk_serial, address) "
         "VALUES (?,?,?,?,?,?,?,?,?,?)",
         e.at, e.action, e.return_id, e.records, e.actor, e.body, or_null(e.caller.desk), or_null(e.caller.desk_issuer),
         or_null(e.caller.desk_serial), or_null(e.caller.address))
      .run();
}

}  // namespace kestrix::sqlite
