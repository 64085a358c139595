#include "store/postgres/pg_store.hpp"

#include <chrono>
#include <random>
#include <thread>

#include "store/postgres/pg_schema.hpp"
#include "store/postgres/pg_session.hpp"

namespace kestrix::postgres {

namespace {

// Deadlocks between two actions on one record are found by the server and one of them is
// rolled back; running it again settles it. Bounded, so a pathological case still ends.
constexpr int WRITE_ATTEMPTS = 8;
// Pending counter changes stay few, so a statistics read sums a handful of rows.
constexpr unsigned WRITES_BETWEEN_FOLDS = 128;
constexpr const char* FOLD_LOCK = "SELECT pg_try_advisory_xact_lock(7312502)";

void back_off(int attempt) {
  thread_local std::minstd_rand random{std::random_device{}()};
  std::uniform_int_distribution<int> ms(1, 5 * attempt);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms(random)));
}

// Leaves the connection idle whatever happened; a failure here only means it is not reused.
void roll_back(Connection& c) {
  try {
    if (c.healthy() && c.in_transaction()) c.exec_script("ROLLBACK");
  } catch (const StoreError&) {
  }
}

}  // namespace

PgStore::PgStore(std::string url) {
  settings_.url = std::move(url);
  auto c = connect();
  // The first migration of a large database may take longer than a request may.
  c->set_deadline(std::chrono::hours(1));
  migrate(*c);
  c->set_deadline(settings_.query_deadline);
  give_back(std::move(c));
}

std::unique_ptr<Connection> PgStore::connect() const { return std::make_unique<Connection>(settings_); }

std::unique_ptr<Connection> PgStore::begin(const char* sql) {
  std::unique_ptr<Connection> c;
  {
    std::lock_guard lock(pool_mutex_);
    if (!idle_.empty()) {
      c = std::move(idle_.back());
      idle_.pop_back();
    }
  }
  if (c) {
    const auto started = std::chrono::steady_clock::now();
    try {
      c->exec_script(sql);
      return c;
    } catch (const StoreUnavailable&) {
      // The server went away since this connection was last used; so did the others idle
      // beside it. Drop them all and try once on a new connection, unless the server was
      // slow rather than gone: then a new connection would only double the wait.
      {
        std::lock_guard lock(pool_mutex_);
        idle_.clear();
      }
      if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(250)) throw;
    }
  }
  c = connect();
  c->exec_script(sql);
  return c;
}

void PgStore::give_back(std::unique_ptr<Connection> c) {
  if (!c->healthy() || c->in_transaction()) return;
  std::lock_guard lock(pool_mutex_);
  idle_.push_back(std::move(c));
}

void PgStore::read(const std::function<void(StoreSession&)>& fn) {
  // One snapshot for the whole read, as SQLite's read transaction gives.
  auto c = begin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  try {
    PgSession session(*c, false);
    fn(session);
    c->exec_script("COMMIT");
  } catch (...) {
    roll_back(*c);
    give_back(std::move(c));
    throw;
  }
  give_back(std::move(c));
}

Status PgStore::write(const std::function<Status(StoreSession&)>& fn) {
  for (int attempt = 1;; ++attempt) {
    auto c = begin(batching_ > 0 ? "BEGIN; SET LOCAL synchronous_commit = off" : "BEGIN");
    try {
      PgSession session(*c, true);
      Status outcome = fn(session);
      c->exec_script(outcome ? "ROLLBACK" : "COMMIT");
      give_back(std::move(c));
      if (!outcome && ++writes_since_fold_ % WRITES_BETWEEN_FOLDS == 0) {
        try {
          fold_counters();
        } catch (const StoreError&) {
          // The action is committed; the changes wait for the next fold.
        }
      }
      return outcome;
    } catch (const RetryableError&) {
      roll_back(*c);
      give_back(std::move(c));
      if (attempt >= WRITE_ATTEMPTS) throw StoreUnavailable("the database is too busy to complete the action; try again");
      back_off(attempt);
    } catch (...) {
      roll_back(*c);
      give_back(std::move(c));
      throw;
    }
  }
}

void PgStore::batch(const std::function<void()>& fn) {
  // Commits inside the batch are not flushed one by one; the fold at the end commits with a
  // flush, which writes out every earlier commit with it.
  ++batching_;
  struct Done {
    PgStore* store;
    ~Done() { --store->batching_; }
  } done{this};
  fn();
  fold_counters();
}

void PgStore::fold_counters() {
  // After a large batch there is much to fold; the usual bounds are for requests.
  auto c = begin("BEGIN; SET LOCAL statement_timeout = 0");
  c->set_deadline(std::chrono::hours(1));
  try {
    // One fold at a time across instances; another one running now does the same work.
    if (c->query(FOLD_LOCK).boolean(0, 0)) c->query("SELECT fold_counter_changes()");
    c->exec_script("COMMIT");
  } catch (...) {
    roll_back(*c);
    c->set_deadline(settings_.query_deadline);
    give_back(std::move(c));
    throw;
  }
  c->set_deadline(settings_.query_deadline);
  give_back(std::move(c));
}

}  // namespace kestrix::postgres
