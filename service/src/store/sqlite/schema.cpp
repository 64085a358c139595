/*
 * Creates and upgrades the SQLite schema of the store. Version 1 is one SQL script: the record
 * tables, partial indexes that cover only live returns, an append-only audit table, a counters
 * table kept exact by triggers, and a trigram search index kept in step by triggers. Later
 * versions are small steps in MIGRATIONS, numbered in ascending order. migrate reads the file's
 * user_version and refuses a file newer than the last step. It then applies every later step in
 * array order inside one write transaction, stamping user_version after each, so a failure
 * anywhere leaves the file at the version it had.
 */
#include "store/sqlite/schema.hpp"

#include <string>

#include "domain/codes.hpp"

namespace kestrix::sqlite {

namespace {

// Counter triggers only UPDATE existing rows, so a name absent from counters is never counted:
// seed_counters must create every name before the first record. For a live return going from
// status A to B, 'returns' gets minus 1 then plus 1, 'returns.status.A' minus 1 and
// 'returns.status.B' plus 1; a soft delete only subtracts. A refund inserted with net 9000 and fee
// 1000 adds 1, 9000 and 1000 to its status's count, net and fee counters. The search table stores
// no text (content = 'returns'), so an entry is removed by the 'delete' command carrying the old
// indexed values.
constexpr const char* SCHEMA_V1 = R"sql(
CREATE TABLE returns (
  id INTEGER PRIMARY KEY,
  rma_number TEXT NOT NULL UNIQUE,
  status TEXT NOT NULL,
  type TEXT NOT NULL,
  reason TEXT NOT NULL,
  reason_details TEXT,
  customer_name TEXT,
  customer_email TEXT,
  order_id TEXT,
  original_price INTEGER NOT NULL,
  shipping_cost INTEGER NOT NULL DEFAULT 0,
  refund_amount INTEGER,
  restocking_fee INTEGER,
  condition_on_return TEXT,
  return_tracking_number TEXT,
  return_carrier TEXT,
  notes TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  received_at INTEGER,
  inspected_at INTEGER,
  deleted INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX returns_live_by_status ON returns(status, id) WHERE deleted = 0;
CREATE INDEX returns_live_by_type ON returns(type, id) WHERE deleted = 0;
CREATE INDEX returns_live_by_reason ON returns(reason, id) WHERE deleted = 0;
CREATE INDEX returns_live_queue ON returns(status, received_at, id) WHERE deleted = 0;
CREATE INDEX returns_live_by_received ON returns(received_at) WHERE deleted = 0;
CREATE INDEX returns_live_by_created ON returns(created_at, id) WHERE deleted = 0;

CREATE TABLE rmas (
  id INTEGER PRIMARY KEY,
  return_id INTEGER NOT NULL UNIQUE REFERENCES returns(id),
  rma_number TEXT NOT NULL UNIQUE,
  status TEXT NOT NULL,
  authorized_at INTEGER NOT NULL,
  authorized_by TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  carrier TEXT,
  return_tracking_number TEXT,
  return_instructions TEXT,
  special_handling TEXT,
  received_at INTEGER,
  received_by TEXT,
  return_location TEXT,
  receipt_notes TEXT,
  cancel_reason TEXT
);
CREATE INDEX rmas_active_by_expiry ON rmas(expires_at) WHERE status = 'ACTIVE';

CREATE TABLE inspections (
  id INTEGER PRIMARY KEY,
  return_id INTEGER NOT NULL UNIQUE REFERENCES returns(id),
  inspection_id TEXT NOT NULL UNIQUE,
  rma_number TEXT NOT NULL,
  inspected_by TEXT NOT NULL,
  inspected_at INTEGER NOT NULL,
  grade TEXT NOT NULL,
  is_functional INTEGER NOT NULL,
  has_original_packaging INTEGER NOT NULL,
  has_all_accessories INTEGER NOT NULL,
  has_physical_damage INTEGER NOT NULL,
  damage_description TEXT,
  recommended_disposition TEXT NOT NULL,
  notes TEXT
);
CREATE INDEX inspections_by_grade ON inspections(grade, id);
CREATE INDEX inspections_by_time ON inspections(inspected_at);

-- One refund decision per return: the unique return_id is the last guard against paying twice.
CREATE TABLE refunds (
  id INTEGER PRIMARY KEY,
  return_id INTEGER NOT NULL UNIQUE REFERENCES returns(id),
  refund_id TEXT NOT NULL UNIQUE,
  rma_number TEXT NOT NULL,
  status TEXT NOT NULL,
  refund_type TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  original_amount INTEGER NOT NULL,
  refund_amount INTEGER NOT NULL,
  restocking_fee INTEGER NOT NULL,
  shipping_refund INTEGER NOT NULL,
  net_refund INTEGER NOT NULL CHECK (net_refund >= 0),
  approved_by TEXT,
  approved_at INTEGER,
  processed_by TEXT,
  processed_at INTEGER,
  refund_method TEXT,
  transaction_id TEXT,
  notes TEXT
);
CREATE INDEX refunds_by_status ON refunds(status, id);
CREATE INDEX refunds_by_type ON refunds(refund_type, id);
CREATE INDEX refunds_processed_by_time ON refunds(processed_at) WHERE status = 'PROCESSED';

CREATE TABLE sequences (
  prefix TEXT NOT NULL,
  year INTEGER NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY (prefix, year)
) WITHOUT ROWID;

CREATE TABLE audit (
  id INTEGER PRIMARY KEY,
  at INTEGER NOT NULL,
  action TEXT NOT NULL,
  return_id INTEGER,
  records TEXT NOT NULL,
  actor TEXT NOT NULL,
  body TEXT
);
CREATE TRIGGER audit_no_update BEFORE UPDATE ON audit BEGIN SELECT RAISE(ABORT, 'the audit trail is append-only'); END;
CREATE TRIGGER audit_no_delete BEFORE DELETE ON audit BEGIN SELECT RAISE(ABORT, 'the audit trail is append-only'); END;

-- Statistics read maintained counters so that they cost the same at any size. The rows are
-- created by the migration for every code; the triggers below keep them exact.
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;

CREATE TRIGGER returns_counted_insert AFTER INSERT ON returns WHEN NEW.deleted = 0 BEGIN
  UPDATE counters SET value = value + 1
   WHERE name IN ('returns', 'returns.status.' || NEW.status, 'returns.reason.' || NEW.reason);
END;
CREATE TRIGGER returns_counted_update AFTER UPDATE OF status, reason, deleted ON returns BEGIN
  UPDATE counters SET value = value - 1
   WHERE OLD.deleted = 0 AND name IN ('returns', 'returns.status.' || OLD.status, 'returns.reason.' || OLD.reason);
  UPDATE counters SET value = value + 1
   WHERE NEW.deleted = 0 AND name IN ('returns', 'returns.status.' || NEW.status, 'returns.reason.' || NEW.reason);
END;

CREATE TRIGGER rmas_counted_insert AFTER INSERT ON rmas BEGIN
  UPDATE counters SET value = value + 1 WHERE name IN ('rmas', 'rmas.status.' || NEW.status);
END;
CREATE TRIGGER rmas_counted_update AFTER UPDATE OF status ON rmas BEGIN
  UPDATE counters SET value = value - 1 WHERE name = 'rmas.status.' || OLD.status;
  UPDATE counters SET value = value + 1 WHERE name = 'rmas.status.' || NEW.status;
  UPDATE counters
     SET value = value + CASE name WHEN 'rmas.to_return.count' THEN 1 ELSE NEW.received_at - NEW.authorized_at END
   WHERE NEW.status = 'USED' AND OLD.status <> 'USED' AND NEW.received_at IS NOT NULL
     AND name IN ('rmas.to_return.count', 'rmas.to_return.ms');
END;

CREATE TRIGGER inspections_counted_insert AFTER INSERT ON inspections BEGIN
  UPDATE counters SET value = value + CASE name WHEN 'inspections.functional' THEN NEW.is_functional ELSE 1 END
   WHERE name IN ('inspections', 'inspections.grade.' || NEW.grade, 'inspections.functional');
END;

CREATE TRIGGER refunds_counted_insert AFTER INSERT ON refunds BEGIN
  UPDATE counters
     SET value = value + CASE name WHEN 'refunds.count.' || NEW.status THEN 1
                                   WHEN 'refunds.net.' || NEW.status THEN NEW.net_refund
                                   ELSE NEW.restocking_fee END
   WHERE name IN ('refunds.count.' || NEW.status, 'refunds.net.' || NEW.status, 'refunds.fee.' || NEW.status);
END;
CREATE TRIGGER refunds_counted_update AFTER UPDATE OF status, net_refund, restocking_fee ON refunds BEGIN
  UPDATE counters
     SET value = value - CASE name WHEN 'refunds.count.' || OLD.status THEN 1
                                   WHEN 'refunds.net.' || OLD.status THEN OLD.net_refund
                                   ELSE OLD.restocking_fee END
   WHERE name IN ('refunds.count.' || OLD.status, 'refunds.net.' || OLD.status, 'refunds.fee.' || OLD.status);
  UPDATE counters
     SET value = value + CASE name WHEN 'refunds.count.' || NEW.status THEN 1
                                   WHEN 'refunds.net.' || NEW.status THEN NEW.net_refund
                                   ELSE NEW.restocking_fee END
   WHERE name IN ('refunds.count.' || NEW.status, 'refunds.net.' || NEW.status, 'refunds.fee.' || NEW.status);
  UPDATE counters
     SET value = value + CASE name WHEN 'returns.processing.count' THEN 1
                        ELSE NEW.processed_at - (SELECT created_at FROM returns WHERE id = NEW.return_id) END
   WHERE NEW.status = 'PROCESSED' AND OLD.status <> 'PROCESSED' AND NEW.processed_at IS NOT NULL
     AND name IN ('returns.processing.count', 'returns.processing.ms');
END;

-- Search: a trigram index over the searchable texts of live returns.
CREATE VIRTUAL TABLE returns_search USING fts5(
  rma_number, order_id, customer_name, customer_email, return_tracking_number,
  content = 'returns', content_rowid = 'id', tokenize = 'trigram');
CREATE TRIGGER returns_search_insert AFTER INSERT ON returns WHEN NEW.deleted = 0 BEGIN
  INSERT INTO returns_search(rowid, rma_number, order_id, customer_name, customer_email, return_tracking_number)
  VALUES (NEW.id, NEW.rma_number, NEW.order_id, NEW.customer_name, NEW.customer_email, NEW.return_tracking_number);
END;
CREATE TRIGGER returns_search_update AFTER UPDATE ON returns
  WHEN OLD.deleted IS NOT NEW.deleted OR OLD.rma_number IS NOT NEW.rma_number OR OLD.order_id IS NOT NEW.order_id
    OR OLD.customer_name IS NOT NEW.customer_name OR OLD.customer_email IS NOT NEW.customer_email
    OR OLD.return_tracking_number IS NOT NEW.return_tracking_number
BEGIN
  INSERT INTO returns_search(returns_search, rowid, rma_number, order_id, customer_name, customer_email,
                             return_tracking_number)
  SELECT 'delete', OLD.id, OLD.rma_number, OLD.order_id, OLD.customer_name, OLD.customer_email,
         OLD.return_tracking_number WHERE OLD.deleted = 0;
  INSERT INTO returns_search(rowid, rma_number, order_id, customer_name, customer_email, return_tracking_number)
  SELECT NEW.id, NEW.rma_number, NEW.order_id, NEW.customer_name, NEW.customer_email, NEW.return_tracking_number
   WHERE NEW.deleted = 0;
END;
)sql";

// Adds one counter row per name in the code's table, named prefix plus name: prefix 'rmas.status.'
// with a name ACTIVE gives 'rmas.status.ACTIVE', the name the RMA triggers update. INSERT OR
// IGNORE leaves a row that already exists with its value.
template <codes::Coded Code>
void add_counters(Connection& db, const std::string& prefix) {
  for (auto name : codes::Table<Code>::names)
    db.query("INSERT OR IGNORE INTO counters(name) VALUES (?)", prefix + std::string(name)).run();
}

// Runs right after SCHEMA_V1 in the same step, so every counter exists, at its default of 0,
// before any record is written and counted.
void seed_counters(Connection& db) {
  // Names that carry no code: the totals, the functional-inspection count, and the count and
  // millisecond-sum pairs the RMA and refund triggers add to when an RMA is used or a refund
  // processed.
  for (const char* name : {"returns", "returns.processing.count", "returns.processing.ms", "rmas",
                           "rmas.to_return.count", "rmas.to_return.ms", "inspections", "inspections.functional"})
    db.query("INSERT OR IGNORE INTO counters(name) VALUES (?)", name).run();
  add_counters<ReturnStatus>(db, "returns.status.");
  add_counters<ReturnReason>(db, "returns.reason.");
  add_counters<RmaStatus>(db, "rmas.status.");
  add_counters<Grade>(db, "inspections.grade.");
  // Refund status is seeded under three prefixes because the refund triggers keep a count, a net
  // sum and a fee sum per status.
  add_counters<RefundStatus>(db, "refunds.count.");
  add_counters<RefundStatus>(db, "refunds.net.");
  add_counters<RefundStatus>(db, "refunds.fee.");
}

// One schema step: apply moves a file from the previous version to this version. Entries must stay
// in ascending order, since migrate takes the last as the newest and applies them in array order.
struct Migration {
  int version;
  void (*apply)(Connection&);
};

// A text column of the audit trail, unless a file set back to an older version has it already.
void add_audit_column(Connection& db, const std::string& column) {
  auto found = db.query("SELECT count(*) FROM pragma_table_info('audit') WHERE name = ?", column);
  if (found.step() && found.integer(0) > 0) return;
  // A column name cannot be bound as a parameter, so it is spliced into the text; only the fixed
  // names of step 4 reach here.
  db.exec(("ALTER TABLE audit ADD COLUMN " + column + " TEXT").c_str());
}

constexpr Migration MIGRATIONS[] = {
    {1,
     [](Connection& db) {
       db.exec(SCHEMA_V1);
       seed_counters(db);
     }},
    // The desk each action came from (its certificate's common name); NULL for the actions
    // before this version and for a service that asks no desk certificate.
    {2, [](Connection& db) { db.exec("ALTER TABLE audit ADD COLUMN desk TEXT"); }},
    // The RMA list is written out while it is read: walking this index yields it in order at
    // once, where ORDER BY alone sorted every RMA in memory before the first could be sent.
    {3, [](Connection& db) { db.exec("CREATE INDEX IF NOT EXISTS rmas_newest_first ON rmas(authorized_at, id)"); }},
    // Beside the desk's name, which CA vouched for it and under which serial (two CAs can each
    // issue a "desk-07"), and the address the desk called from, also behind a balancer.
    {4,
     [](Connection& db) {
       // Each column is checked on its own, so a file that has some of the three gets only the
       // rest.
       for (const char* column : {"desk_issuer", "desk_serial", "address"}) add_audit_column(db, column);
     }},
    // A return's history and the desks of a refund are read by the return's id: without this
    // index each read walked the whole audit trail.
    {5, [](Connection& db) { db.exec("CREATE INDEX IF NOT EXISTS audit_by_return ON audit(return_id, id)"); }},
};

// A new file reports user_version 0, so it runs every step from 1; a missing row also counts as 0.
int user_version(Connection& db) {
  auto st = db.query("PRAGMA user_version");
  return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

}  // namespace

void migrate(Connection& db) {
  // With steps 1 to 5 in ascending order, newest is 5.
  const int newest = MIGRATIONS[std::size(MIGRATIONS) - 1].version;
  // IMMEDIATE takes the write lock before user_version is read, so two processes starting at once
  // cannot both read the same version and run the same step.
  db.exec("BEGIN IMMEDIATE");
  try {
    const int current = user_version(db);
    // A file whose version is above every known step is refused, and the catch rolls back the
    // still-empty transaction.
    if (current > newest) {
      throw StoreError("the database was written by a newer kestrix-service (schema " + std::to_string(current) +
                       ", this one knows up to " + std::to_string(newest) + ")");
    }
    for (const auto& m : MIGRATIONS) {
      // Steps already applied are skipped: a file at version 3 runs only 4 and 5.
      if (m.version <= current) continue;
      m.apply(db);
      // Stamped inside the same transaction, so the version and the schema it names commit
      // together or not at all.
      db.exec(("PRAGMA user_version = " + std::to_string(m.version)).c_str());
    }
    db.exec("COMMIT");
  } catch (...) {
    // Called on the raw handle with its result ignored, so a failing rollback, such as one after
    // the error already ended the transaction, raises nothing over the exception being rethrown.
    sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace kestrix::sqlite
