/*
 * Wraps the sqlite3 calls so that each failure becomes a StoreError with sqlite's message. A
 * Connection opens the file, prepares each statement once into one of two caches, and finalizes
 * them all before closing. A Statement from query borrows a cached handle, so it must be gone
 * before its Connection is.
 */
#include "store/sqlite/connection.hpp"

namespace kestrix::sqlite {

// Without a handle there is no message to ask for, so the text says memory ran out.
void fail(sqlite3* db, std::string_view what) {
  throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Any other code, such as SQLITE_BUSY after the busy timeout, throws; fail never returns.
  if (rc == SQLITE_DONE) return false;
  fail(db_, "database statement failed");
}

void Statement::check(int rc) {
  if (rc != SQLITE_OK) fail(db_, "binding a parameter failed");
}

std::string Statement::text(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  // The length is read after the text, so it is that of the converted text; NULL reads as an empty
  // string.
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
}

Connection::Connection(const std::string& path, bool create) {
  // With NOMUTEX the handle does no locking of its own, so one Connection must not serve two
  // threads at once.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  // sqlite can return a handle even when opening fails; it is closed so that the throw leaks
  // nothing.
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw StoreError(message);
  }
  // Another process may hold the write lock for a moment; wait rather than fail.
  sqlite3_busy_timeout(db_, 5000);
  // SQLITE_ROW and SQLITE_DONE have no extended forms, so the comparisons in step still hold.
  sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() {
  // Statements are finalized first; otherwise close_v2 would keep the database open until they
  // were.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  for (auto& [sql, stmt] : built_cache_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

void Connection::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string message = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw StoreError("database command failed: " + message);
  }
}

// Statements are keyed by the address of their SQL literal: every query text is a constant.
sqlite3_stmt* Connection::compile(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    fail(db_, "preparing a statement failed");
  return stmt;
}

sqlite3_stmt* Connection::prepare(const char* sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) return it->second;
  // compile runs before emplace, so a failed compile leaves nothing in the cache.
  return cache_.emplace(sql, compile(sql)).first->second;
}

sqlite3_stmt* Connection::prepare(const std::string& sql) {
  auto it = built_cache_.find(sql);
  if (it != built_cache_.end()) return it->second;
  return built_cache_.emplace(sql, compile(sql.c_str())).first->second;
}

}  // namespace kestrix::sqlite
