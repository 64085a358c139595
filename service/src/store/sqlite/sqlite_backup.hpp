#pragma once
// An online copy of a SQLite database: consistent while the service runs and writes go on.
#include <cstdint>
#include <functional>
#include <string>

namespace kestrix::sqlite {

// Pages copied per step: 1 MiB at the default page size. Between steps the source is free for
// a checkpoint to take its locks.
inline constexpr int BACKUP_STEP_PAGES = 256;

struct BackupSummary {
  int pages = 0;
  std::int64_t bytes = 0;
};

// Copies the database at `source` to `target` through SQLite's backup API, in steps, on a
// connection of its own that holds one read snapshot for the whole copy: the copy is the
// database as of the moment the backup began, and writers are never blocked (WAL). The pages
// go to `target`.partial, made new with mode 0600 (never through a link), flushed to disk and
// then renamed, so `target` is either absent or a whole, checked copy. Without `replace` the
// rename never replaces a file, even one that appeared during the copy. `progress(done, total)`
// is called after each step. Throws StoreError: when `target` exists and `replace` is false,
// when `target` is the live database or its -wal or -shm file, when the source is missing, or
// when the copy fails (the partial file is then removed).
BackupSummary backup_database(const std::string& source, const std::string& target, bool replace,
                              const std::function<void(int done, int total)>& progress);

}  // namespace kestrix::sqlite
