#pragma once
// The storage seam. The workflow sees only these two interfaces; each database supplies them in
// a folder of its own (sqlite/, postgres/).
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "domain/caller.hpp"
#include "domain/errors.hpp"
#include "domain/records.hpp"
#include "store/history_rows.hpp"
#include "store/row_view.hpp"

namespace kestrix {

// A fault of the database itself (disk full, corrupt file); answered as 500, never as bad input.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The database cannot be reached at the moment (a server down or a network cut). Answered as
// 503, so a balancer and a desk know to try again; the service itself keeps running.
struct StoreUnavailable : StoreError {
  using StoreError::StoreError;
};

// Every database connection this instance may hold stayed busy past the short wait a request
// is given for one. Answered as 503 too: the database is there, this instance is saturated.
struct StoreBusy : StoreUnavailable {
  using StoreUnavailable::StoreUnavailable;
};

// The link to the database broke while an action was being committed (a failover, a server
// killed): it may have been committed or not. Such a request gets no answer at all, as if its
// connection had been cut, never an error that would tell the desk it was not done.
struct StoreOutcomeUnknown : StoreUnavailable {
  using StoreUnavailable::StoreUnavailable;
};

struct ReturnFilter {
  std::optional<ReturnStatus> status;
  std::optional<ReturnType> type;
  std::optional<ReturnReason> reason;
  int limit = 100;
};
struct InspectionFilter {
  std::optional<Grade> grade;
  int limit = 100;
};
struct RefundFilter {
  std::optional<RefundStatus> status;
  std::optional<RefundType> type;
  int limit = 100;
};

struct AuditEntry {
  Millis at = 0;
  std::string action;
  std::optional<Id> return_id;
  std::string records;  // the business numbers the action touched, space-separated
  std::string actor;
  std::string body;
  Caller caller;  // empty fields are stored as NULL
};

// One connection for the length of a read or of one write transaction. Keys are an id (digits)
// or the record's business number; deleted returns are never found.
class StoreSession {
 public:
  virtual ~StoreSession() = default;

  virtual std::optional<ReturnRecord> find_return(std::string_view key) = 0;
  virtual std::optional<ReturnRecord> find_return_by_id(Id id) = 0;
  virtual std::optional<RmaRecord> find_rma(std::string_view key) = 0;
  virtual std::optional<RmaRecord> find_rma_of_return(Id return_id) = 0;
  virtual std::optional<InspectionRecord> find_inspection(std::string_view key) = 0;
  virtual std::optional<RefundRecord> find_refund(std::string_view key) = 0;
  virtual std::optional<RefundRecord> find_refund_of_return(Id return_id) = 0;

  // Newest first.
  virtual std::vector<ReturnRecord> list_returns(const ReturnFilter& filter) = 0;
  virtual std::vector<ReturnRecord> list_returns_before_receipt(int limit) = 0;
  virtual std::vector<ReturnRecord> list_returns_created_since(Millis since, int limit) = 0;
  virtual std::vector<ReturnRecord> search_returns(std::string_view text, int limit) = 0;
  // Oldest receipt first: a work queue. A `limit` of 0 or less answers the whole queue.
  virtual std::vector<ReturnRecord> list_returns_queue(ReturnStatus status, int limit) = 0;
  virtual std::vector<RmaRecord> list_rmas() = 0;
  // The same lists row by row, each in its record's column order, for answers written straight
  // from the rows as they are read: `visit` answers false to stop early. A long list is read
  // from a cursor, so memory stays flat whatever its length.
  virtual void for_each_return_row(const ReturnFilter& filter, const std::function<bool(const RowView&)>& visit) = 0;
  virtual void for_each_rma_row(const std::function<bool(const RowView&)>& visit) = 0;
  virtual void for_each_in_queue_row(ReturnStatus status, int limit,
                                     const std::function<bool(const RowView&)>& visit) = 0;
  virtual std::vector<InspectionRecord> list_inspections(const InspectionFilter& filter) = 0;
  virtual std::vector<RefundRecord> list_refunds(const RefundFilter& filter) = 0;

  // The return's audit entries, oldest first, read as they are visited (from a cursor where the
  // database has one): a history of any length costs a few entries of memory. `visit` answers
  // false to stop early.
  virtual void for_each_audit_entry(Id return_id, const std::function<bool(const AuditRow&)>& visit) = 0;
  // Refunds processed in [from, until), in processing order, read as they are visited (from a
  // cursor where the database has one): `visit` answers false to stop early.
  virtual void for_each_processed_refund(Millis from, Millis until,
                                         const std::function<bool(const ProcessedRefundRow&)>& visit) = 0;

  virtual ReturnStats return_stats(Millis day_start) = 0;
  virtual RmaStats rma_stats() = 0;
  virtual RefundStats refund_stats(Millis day_start) = 0;
  virtual InspectionStats inspection_stats(Millis day_start) = 0;

  virtual std::optional<Millis> earliest_active_rma_expiry() = 0;
  virtual bool is_empty() = 0;
  // Throws StoreUnavailable when this database would refuse a write now: a server that is a
  // standby (after a failover) takes reads but no action. A local file always takes writes.
  virtual void check_writable() {}

  // Writes: only inside Store::write.
  virtual std::int64_t next_sequence(std::string_view prefix, int year) = 0;
  virtual Id insert_return(const ReturnRecord& r) = 0;
  virtual void update_return(const ReturnRecord& r) = 0;
  virtual Id insert_rma(const RmaRecord& r) = 0;
  virtual void update_rma(const RmaRecord& r) = 0;
  virtual Id insert_inspection(const InspectionRecord& r) = 0;
  virtual Id insert_refund(const RefundRecord& r) = 0;
  virtual void update_refund(const RefundRecord& r) = 0;
  // Marks at most `at_most` overdue ACTIVE RMAs EXPIRED, those overdue longest first, and says
  // how many it marked: a backlog is worked off in several short statements, each well inside
  // the statement timeout.
  virtual int expire_overdue_rmas(Millis now, int at_most) = 0;
  virtual void append_audit(const AuditEntry& e) = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  virtual std::string_view kind() const = 0;
  // Runs `fn` on a reading connection (a consistent snapshot).
  virtual void read(const std::function<void(StoreSession&)>& fn) = 0;
  // Runs `fn` as one transaction that holds the write lock from its start, so the status it
  // checks is still the status when it commits. Commits when `fn` reports no error.
  virtual Status write(const std::function<Status(StoreSession&)>& fn) = 0;
  // Runs many writes (demo data, imports) without flushing each commit to disk, then flushes
  // once: a crash in the middle may lose part of the batch, never earlier data.
  virtual void batch(const std::function<void()>& fn) = 0;
};

enum class SyncMode { Full, Normal };

// Connections an instance holds to a shared database server at most, unless told otherwise.
inline constexpr int DEFAULT_DB_CONNECTIONS = 10;

// A database is named in one of three ways: "sqlite:PATH", a "postgresql://" (or "postgres://")
// URL, or libpq's keyword form ("host=… dbname=…"). Nothing else is taken, a bare path
// included: a keyword form mistaken for a path once made a new, empty database whose file
// name held the password.
// Opens it; throws StoreError with a message for the operator. `db_connections` bounds the
// connections to a database server (PostgreSQL).
std::unique_ptr<Store> open_store(const std::string& url, SyncMode sync, int db_connections = DEFAULT_DB_CONNECTIONS);
// A PostgreSQL URL or keyword form.
bool is_postgres_url(std::string_view url);
// The PATH of "sqlite:PATH"; none for any other form, or an empty PATH.
std::optional<std::string> sqlite_path_of(std::string_view address);
// The one line said of a value that is none of the forms above (it never repeats the value).
std::string_view database_forms();
// True for a PostgreSQL URL that carries a password.
bool url_holds_password(const std::string& url);
// Empty when `url` is one of the forms above (or empty: the default database) and libpq can read
// a PostgreSQL one; otherwise why not, without repeating it.
std::string check_database_url(const std::string& url);
// The PostgreSQL password from --db-password-file, for every connection this process opens (a
// password in the URL still wins). Set once at start, before a store is opened.
void use_database_password(std::string password);

// Copies every record, the numbering and the audit trail of the SQLite database at `source_path`
// into the empty PostgreSQL database at `target_url`, checks the counts, and answers a one-line
// summary. Throws StoreError, and leaves the target untouched, when it is not empty or a count
// differs.
std::string import_sqlite(const std::string& target_url, const std::string& source_path);

}  // namespace kestrix
