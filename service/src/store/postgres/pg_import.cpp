// Moving a desk's SQLite database into PostgreSQL: one transaction, so a failure leaves the
// target as empty as it was.
#include <sqlite3.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/postgres/pg_connection.hpp"
#include "store/postgres/pg_copy_text.hpp"
#include "store/postgres/pg_deferred_indexes.hpp"
#include "store/postgres/pg_schema.hpp"
#include "store/postgres/pg_store.hpp"

namespace kestrix {

namespace {

using postgres::Connection;

// Parents before children, so every reference finds its row.
constexpr std::array<const char*, 6> TABLES = {"returns", "rmas", "inspections", "refunds", "sequences", "audit"};
// Derived from the returns and filled from them after the copy, with their indexes set aside too.
constexpr const char* SEARCH_TEXTS = "return_search_texts";
constexpr std::array<const char*, 5> WITH_IDS = {"returns", "rmas", "inspections", "refunds", "audit"};
// Bytes handed to the server at a time: large enough that the calls cost nothing beside the
// rows, small enough to stay a passing buffer.
constexpr std::size_t COPY_PIECE_BYTES = 256 * 1024;

struct Source {
  sqlite3* db = nullptr;
  ~Source() { sqlite3_close(db); }

  [[noreturn]] void fail(const std::string& what) const {
    throw StoreError("cannot read the SQLite database (" + what + "): " + sqlite3_errmsg(db));
  }

  std::vector<std::string> columns(const std::string& table) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT name FROM pragma_table_info('" + table + "')").c_str(), -1, &st, nullptr) !=
        SQLITE_OK)
      fail(table);
    std::vector<std::string> out;
    while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
  }

  std::int64_t count(const std::string& table) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &st, nullptr) != SQLITE_OK) fail(table);
    const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
  }
};

std::vector<std::string> target_columns(Connection& pg, const std::string& table) {
  auto rows = pg.query(
      "SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = $1"
      " ORDER BY ordinal_position",
      table);
  std::vector<std::string> out;
  for (int i = 0; i < rows.size(); ++i) out.push_back(rows.text(i, 0));
  return out;
}

// Copies the columns both sides know; a column the source lacks keeps its default.
void copy_table(const Source& src, Connection& pg, const std::string& table) {
  const auto theirs = src.columns(table);
  std::vector<std::string> shared;
  for (const auto& c : target_columns(pg, table))
    for (const auto& t : theirs)
      if (t == c) shared.push_back(c);
  if (shared.empty()) throw StoreError("the SQLite database has no table " + table + "; is it a Kestrix database?");
  std::string list;
  for (const auto& c : shared) list += (list.empty() ? "" : ", ") + c;

  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(src.db, ("SELECT " + list + " FROM " + table).c_str(), -1, &st, nullptr) != SQLITE_OK)
    src.fail(table);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, &sqlite3_finalize);
  const int n = static_cast<int>(shared.size());
  pg.copy_in("COPY " + table + " (" + list + ") FROM STDIN", [&](std::string& rows) {
    int rc = SQLITE_ROW;
    while (rows.size() < COPY_PIECE_BYTES && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      for (int c = 0; c < n; ++c) {
        // Integers, texts and SQLite's 0/1 flags all read as PostgreSQL's text input.
        std::optional<std::string_view> value;
        if (sqlite3_column_type(st, c) != SQLITE_NULL)
          value.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                        static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        postgres::append_copy_field(rows, value, c == 0);
      }
      postgres::end_copy_row(rows);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) src.fail(table);
    return rc == SQLITE_ROW;
  });
}

std::int64_t target_count(Connection& pg, const std::string& table) {
  return pg.query("SELECT count(*) FROM " + table).integer(0, 0);
}

}  // namespace

std::string import_sqlite(const std::string& target_url, const std::string& source_path) {
  Source src;
  if (sqlite3_open_v2(source_path.c_str(), &src.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    src.fail(source_path);
  // One read transaction: the copy is of one moment even if a service still writes the file.
  if (sqlite3_exec(src.db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
    src.fail(source_path);

  // Creates or upgrades the schema first, as a service start would.
  postgres::PgStore store(target_url);
  postgres::ConnectSettings settings{target_url, std::chrono::hours(4)};
  Connection pg(settings);
  // Index builds sort in memory up to maintenance_work_mem; the default 64 MB spills a million
  // returns' trigrams to disk.
  pg.exec_script("BEGIN; SET LOCAL statement_timeout = 0; SET LOCAL maintenance_work_mem = '256MB'");
  try {
    // No instance may read or write while the copy runs (its indexes are set aside meanwhile);
    // a running one waits, then sees the result.
    pg.exec_script(
        "LOCK TABLE returns, rmas, inspections, refunds, sequences, audit, return_search_texts IN ACCESS EXCLUSIVE MODE");
    for (const char* table : TABLES)
      if (target_count(pg, table) > 0)
        throw StoreError("the target database " + postgres::describe_url(target_url) + " is not empty (" + table +
                         " holds rows); import only into an empty database");
    // The counters are rebuilt from the records at the end, so their per-row triggers would
    // only slow the copy (and the audit's guards have nothing to guard in a new database).
    // Switched off inside this transaction alone.
    for (const char* table : TABLES) pg.exec_script(std::string("ALTER TABLE ") + table + " DISABLE TRIGGER USER");
    std::vector<std::string> indexed(TABLES.begin(), TABLES.end());
    indexed.push_back(SEARCH_TEXTS);
    const auto indexes = postgres::DeferredIndexes::drop(pg, indexed);
    for (const char* table : TABLES) copy_table(src, pg, table);
    postgres::refill_search_texts(pg);
    indexes.rebuild(pg);
    for (const char* table : TABLES) pg.exec_script(std::string("ALTER TABLE ") + table + " ENABLE TRIGGER USER");
    for (const char* table : TABLES) {
      const auto expected = src.count(table), got = target_count(pg, table);
      if (expected != got)
        throw StoreError(std::string("the import of ") + table + " copied " + std::to_string(got) + " of " +
                         std::to_string(expected) + " rows; nothing was imported");
    }
    // New records continue after the imported ones.
    for (const char* table : WITH_IDS)
      pg.query(std::string("SELECT setval(pg_get_serial_sequence('") + table + "', 'id'), coalesce(max(id), 1),"
                   " max(id) IS NOT NULL) FROM " + table);
    postgres::recount(pg);
    // The search judges how common a text is by the statistics' trigram shares, and the planner
    // chooses the trigram index by the search texts' statistics: gathered now, not at the next
    // automatic analysis, so the first searches on the imported returns are already fast.
    pg.exec_script("ANALYZE returns, return_search_texts");
    pg.exec_script("COMMIT");
  } catch (...) {
    try {
      if (pg.healthy()) pg.exec_script("ROLLBACK");
    } catch (const StoreError&) {
    }
    throw;
  }
  auto n = [&](const char* table) { return std::to_string(src.count(table)); };
  return "imported " + n("returns") + " returns, " + n("rmas") + " RMAs, " + n("inspections") + " inspections, " +
         n("refunds") + " refunds, " + n("sequences") + " numbering sequences and " + n("audit") +
         " audit entries from " + source_path + " into " + postgres::describe_url(target_url);
}

}  // namespace kestrix
