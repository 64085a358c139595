#include "store/sqlite/sqlite_backup.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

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

void fsync_path(const std::string& path, int flags, const std::string& what) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw StoreError(what + ": " + std::strerror(errno));
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0) throw StoreError(what + ": " + std::strerror(err));
}

// Removes the partial file unless the copy reached its final name.
struct PartialFile {
  std::string path;
  bool kept = false;
  ~PartialFile() {
    if (!kept) ::unlink(path.c_str());
  }
};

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

// The same file, by device and inode: a path spelt differently, or a hard link, is caught too.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Replacing the live database (or its -wal or -shm) with a copy of itself would corrupt it under
// the running service, --force or not. A name that does not exist yet is compared by its path.
void refuse_live_files(const std::string& source, const std::string& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto live = fs::weakly_canonical(source, ec);
  const auto wanted = fs::weakly_canonical(target, ec);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string file = source + suffix;
    if (same_file(file, target) || (!live.empty() && wanted == fs::path(live.string() + suffix)))
      throw StoreError(target + " is the live database" + (*suffix ? std::string(" file ") + suffix : std::string()) +
                       " itself: give --to a new file elsewhere");
  }
}

// The copy holds every customer's data: the partial file is made new, for the owner only, and
// never through a link someone planted under its name. A regular file left by an interrupted
// backup is removed first; anything else is left for the operator to look at.
void create_partial(PartialFile& partial) {
  struct stat st {};
  if (::lstat(partial.path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      partial.kept = true;  // not ours to remove
      throw StoreError(partial.path + " exists and is not a regular file (a link?): remove it, then back up again");
    }
    ::unlink(partial.path.c_str());
  }
  const int fd = ::open(partial.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int err = errno;
    partial.kept = true;  // whatever stands there was not made by us
    throw StoreError("cannot create " + partial.path + ": " + std::strerror(err));
  }
  // A umask that takes even the owner's write bit would leave a file SQLite cannot fill.
  ::fchmod(fd, 0600);
  ::close(fd);
}

}  // namespace

BackupSummary backup_database(const std::string& source, const std::string& target, bool replace,
                              const std::function<void(int done, int total)>& progress) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) throw StoreError("no SQLite database at " + source);
  refuse_live_files(source, target);
  if (!replace && fs::exists(fs::symlink_status(target, ec)))
    throw StoreError(target + " already exists: choose a new file, or give --force to replace it");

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

  PartialFile partial{target + ".partial"};
  create_partial(partial);
  BackupSummary summary;
  {
    Db dst;
    // NOFOLLOW: the file must still be the one just made, not a link swapped in since.
    if (sqlite3_open_v2(partial.path.c_str(), &dst.handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      throw StoreError(sqlite_message(dst.handle, "cannot open " + partial.path));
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
  fsync_path(partial.path, O_RDONLY | O_NOFOLLOW, "cannot flush " + partial.path);
  summary.bytes = static_cast<std::int64_t>(fs::file_size(partial.path, ec));
  // Without --force a file that took the name while the copy was made is kept: the check above
  // only saw the folder as it was then.
  const unsigned int how = replace ? 0 : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, partial.path.c_str(), AT_FDCWD, target.c_str(), how) != 0) {
    if (errno == EEXIST)
      throw StoreError(target + " appeared while the copy was made and is kept: choose a new file, or give --force "
                       "to replace it");
    throw StoreError("cannot rename " + partial.path + " to " + target + ": " + std::strerror(errno));
  }
  partial.kept = true;
  // The rename itself must reach the disk before we say the backup is done.
  const auto dir = fs::path(target).parent_path();
  fsync_path(dir.empty() ? std::string(".") : dir.string(), O_RDONLY | O_DIRECTORY, "cannot flush the folder of " + target);
  return summary;
}

}  // namespace kestrix::sqlite
