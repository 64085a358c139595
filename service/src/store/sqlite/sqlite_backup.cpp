#include "store/sqlite/sqlite_backup.hpp"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "files/new_file.hpp"
#include "store/store.hpp"

namespace kestrix::sqlite {

namespace {

// A step meets BUSY or LOCKED while another connection holds a lock it needs for a moment
// (a checkpoint, a schema change); it is retried this many times, this far apart.
constexpr int BUSY_RETRIES = 600;
constexpr auto BUSY_PAUSE = std::chrono::milliseconds(50);

struct Db {
  sqlite3* handle = nullptr;
  ~Db() { sqlite3_close_v2(handle); }
};

std::string sqlite_message(sqlite3* db, const std::string& what) {
  return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

void exec(sqlite3* db, const char* sql, const std::string& what) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw StoreError(sqlite_message(db, what));
}

void copy_pages(sqlite3* src, sqlite3* dst, const std::function<void(int, int)>& progress) {
  sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
  if (!backup) throw StoreError(sqlite_message(dst, "cannot start the backup"));
  int rc = SQLITE_OK;
  int busy = 0;
  while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
    rc = sqlite3_backup_step(backup, BACKUP_STEP_PAGES);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      if (++busy > BUSY_RETRIES) break;
      std::this_thread::sleep_for(BUSY_PAUSE);
      continue;
    }
    busy = 0;
    const int total = sqlite3_backup_pagecount(backup);
    if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) progress(total - sqlite3_backup_remaining(backup), total);
  }
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) {
    const std::string reason = rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? "the database stayed locked"
                                                                        : sqlite3_errstr(rc);
    throw StoreError("the backup failed: " + reason);
  }
}

}  // namespace

BackupSummary backup_database(const std::string& source, const std::string& target, bool replace,
                              const std::function<void(int done, int total)>& progress) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) throw StoreError("no SQLite database at " + source);
  // Replacing the live database (or its -wal or -shm) with a copy of itself, or removing it as a
  // partial file left behind, would corrupt it under the running service, --force or not.
  files::NewFile copy(target, replace, files::database_files(source));
  if (auto error = copy.create(); !error.empty()) throw StoreError(error);

  // Read-write without create: a missing file is an error, never a new empty database, and a
  // database in WAL mode needs its shared-memory file even for reading.
  Db src;
  if (sqlite3_open_v2(source.c_str(), &src.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    throw StoreError(sqlite_message(src.handle, "cannot open " + source));
  sqlite3_busy_timeout(src.handle, 5000);
  // One read transaction for the whole copy: every step reads the same snapshot, so writes
  // committed meanwhile neither enter the copy half-way nor restart it.
  exec(src.handle, "BEGIN", "cannot begin reading " + source);
  exec(src.handle, "SELECT count(*) FROM sqlite_schema", "cannot read " + source);

  BackupSummary summary;
  {
    Db dst;
    // NOFOLLOW: a link swapped in under the name is refused; any other swap is caught when the
    // copy takes its final name.
    if (sqlite3_open_v2(copy.partial_path().c_str(), &dst.handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      throw StoreError(sqlite_message(dst.handle, "cannot open " + copy.partial_path()));
    copy_pages(src.handle, dst.handle, progress);
    exec(src.handle, "COMMIT", "cannot end reading " + source);
    // A copy that reads back wrong never takes the final name.
    sqlite3_stmt* check = nullptr;
    std::string verdict = "no answer";
    if (sqlite3_prepare_v2(dst.handle, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (verdict != "ok") throw StoreError("the copy does not pass its check: " + verdict);
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(dst.handle, "PRAGMA page_count", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      summary.pages = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
  }
  summary.bytes = static_cast<std::int64_t>(fs::file_size(copy.partial_path(), ec));
  if (auto error = copy.commit(); !error.empty()) throw StoreError(error);
  return summary;
}

}  // namespace kestrix::sqlite
