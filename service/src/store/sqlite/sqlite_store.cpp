#include "store/sqlite/sqlite_store.hpp"

#include <filesystem>

#include "files/new_file.hpp"
#include "store/sqlite/private_file.hpp"
#include "store/sqlite/schema.hpp"
#include "store/sqlite/sqlite_session.hpp"

namespace kestrix::sqlite {

SqliteStore::SqliteStore(std::string path, SyncMode sync) : path_(std::move(path)), sync_(sync) {
  if (auto error = files::make_private_folders(std::filesystem::path(path_).parent_path()); !error.empty())
    throw StoreError(error);
  make_database_file_private(path_);
  writer_ = open_connection(true);
  writer_->exec("PRAGMA journal_mode = WAL");
  migrate(*writer_);
}

std::unique_ptr<Connection> SqliteStore::open_connection(bool create) const {
  auto c = std::make_unique<Connection>(path_, create);
  // FULL makes every commit durable across a power loss; NORMAL may lose the last commits.
  c->exec(sync_ == SyncMode::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
  c->exec("PRAGMA foreign_keys = ON");
  c->exec("PRAGMA temp_store = MEMORY");
  // Search walks the trigram index of every return; at a million returns its hot pages far
  // exceed SQLite's 2 MB default cache, and re-reading them was most of a search's cost.
  c->exec("PRAGMA cache_size = -65536");
  c->exec("PRAGMA mmap_size = 268435456");
  // A write-ahead log that grew (a reader held an old snapshot while writers went on) is cut
  // back to this once a checkpoint empties it, instead of keeping its largest size on disk. A
  // little above what the automatic checkpoint lets it reach, so it is not cut every time.
  c->exec("PRAGMA journal_size_limit = 8388608");
  return c;
}

std::unique_ptr<Connection> SqliteStore::take_reader() {
  {
    std::lock_guard lock(pool_mutex_);
    if (!readers_.empty()) {
      auto c = std::move(readers_.back());
      readers_.pop_back();
      return c;
    }
  }
  auto c = open_connection(false);
  c->exec("PRAGMA query_only = ON");
  return c;
}

void SqliteStore::give_back(std::unique_ptr<Connection> c) {
  std::lock_guard lock(pool_mutex_);
  readers_.push_back(std::move(c));
}

void SqliteStore::read(const std::function<void(StoreSession&)>& fn) {
  auto c = take_reader();
  // A failed read leaves the connection usable; it goes back to the pool either way.
  struct Return {
    SqliteStore* store;
    std::unique_ptr<Connection>* c;
    ~Return() { store->give_back(std::move(*c)); }
  } back{this, &c};
  c->query("BEGIN").run();
  try {
    SqliteSession session(*c);
    fn(session);
    c->query("COMMIT").run();
  } catch (...) {
    sqlite3_exec(c->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// The first writer to find no group committing commits every write queued by then; the others
// wait for their group. With synchronous=FULL each commit waits for the disk, so under
// concurrent writes this turns many flushes into one.
Status SqliteStore::write(const std::function<Status(StoreSession&)>& fn) {
  PendingWrite me{&fn, std::nullopt, nullptr, false};
  std::unique_lock lock(queue_mutex_);
  queue_.push_back(&me);
  while (!me.done) {
    if (committing_) {
      group_done_.wait(lock);
      continue;
    }
    committing_ = true;
    std::vector<PendingWrite*> group;
    group.swap(queue_);
    lock.unlock();
    commit_group(group);
    lock.lock();
    // Marked only under the lock: a waiter reads `done` under it, and outcomes after it.
    for (auto* w : group) w->done = true;
    committing_ = false;
    group_done_.notify_all();
  }
  if (me.error) std::rethrow_exception(me.error);
  return me.outcome;
}

void SqliteStore::commit_group(std::vector<PendingWrite*>& group) {
  std::lock_guard lock(write_mutex_);
  auto fail_all = [&](std::exception_ptr error) {
    for (auto* w : group) {
      w->outcome = std::nullopt;
      w->error = error;
    }
  };
  try {
    // IMMEDIATE takes the write lock now, so another process cannot change a record between
    // the status check inside a write and the commit.
    writer_->query("BEGIN IMMEDIATE").run();
  } catch (...) {
    return fail_all(std::current_exception());
  }
  for (auto* w : group) {
    // A write that reports an error, or throws, is undone alone; the rest of its group stands.
    try {
      writer_->query("SAVEPOINT one_write").run();
    } catch (...) {
      sqlite3_exec(writer_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      return fail_all(std::current_exception());
    }
    try {
      SqliteSession session(*writer_);
      w->outcome = (*w->fn)(session);
      if (w->outcome) writer_->query("ROLLBACK TO one_write").run();
    } catch (...) {
      w->error = std::current_exception();
      if (sqlite3_exec(writer_->handle(), "ROLLBACK TO one_write", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The transaction itself is broken: nothing of the group can be kept.
        const auto error = w->error;
        sqlite3_exec(writer_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return fail_all(error);
      }
    }
    sqlite3_exec(writer_->handle(), "RELEASE one_write", nullptr, nullptr, nullptr);
  }
  try {
    writer_->query("COMMIT").run();
  } catch (...) {
    sqlite3_exec(writer_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // Nothing was saved: a write that reported its own error still reports it, the rest fail.
    const auto error = std::current_exception();
    for (auto* w : group) {
      if (!w->outcome && !w->error) w->error = error;
    }
  }
}

void SqliteStore::batch(const std::function<void()>& fn) {
  {
    std::lock_guard lock(write_mutex_);
    writer_->exec("PRAGMA synchronous = NORMAL");
    // A large batch otherwise spends its time re-reading index pages and checkpointing.
    writer_->exec("PRAGMA cache_size = -262144");
    writer_->exec("PRAGMA wal_autocheckpoint = 0");
  }
  struct Restore {
    SqliteStore* store;
    ~Restore() {
      std::lock_guard lock(store->write_mutex_);
      sqlite3_exec(store->writer_->handle(),
                   store->sync_ == SyncMode::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", nullptr,
                   nullptr, nullptr);
      sqlite3_exec(store->writer_->handle(), "PRAGMA cache_size = -65536; PRAGMA wal_autocheckpoint = 1000", nullptr,
                   nullptr, nullptr);
      // Moves the batch into the database file and syncs it.
      sqlite3_exec(store->writer_->handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
  } restore{this};
  fn();
}

}  // namespace kestrix::sqlite
