#include "store/sqlite/sqlite_store.hpp"

#include <filesystem>

#include "store/sqlite/schema.hpp"
#include "store/sqlite/sqlite_session.hpp"

namespace kestrix::sqlite {

SqliteStore::SqliteStore(std::string path, SyncMode sync) : path_(std::move(path)), sync_(sync) {
  const auto parent = std::filesystem::path(path_).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) throw StoreError("cannot create the folder " + parent.string() + ": " + ec.message());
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

Status SqliteStore::write(const std::function<Status(StoreSession&)>& fn) {
  std::lock_guard lock(write_mutex_);
  // IMMEDIATE takes the write lock now, so another process cannot change a record between the
  // status check inside `fn` and the commit.
  writer_->query("BEGIN IMMEDIATE").run();
  try {
    SqliteSession session(*writer_);
    Status outcome = fn(session);
    if (outcome)
      writer_->query("ROLLBACK").run();
    else
      writer_->query("COMMIT").run();
    return outcome;
  } catch (...) {
    sqlite3_exec(writer_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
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
