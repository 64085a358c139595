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
// Pending changes left by fewer writes are folded after this long all the same.
constexpr auto FOLD_AT_LEAST_EVERY = std::chrono::seconds(2);
// How long a request waits for one of the pool's connections before it answers 503: short, so
// that a desk learns at once that this instance is saturated rather than at its deadline.
constexpr auto POOL_WAIT = std::chrono::milliseconds(1000);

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

PgStore::PgStore(std::string url, int connections) : pool_(ConnectSettings{std::move(url)}, connections) {
  auto c = pool_.take(POOL_WAIT);
  // The first migration of a large database may take longer than a request may.
  c->set_deadline(std::chrono::hours(1));
  try {
    migrate(*c);
  } catch (...) {
    release(std::move(c));
    throw;
  }
  c->set_deadline(pool_.settings().query_deadline);
  release(std::move(c));
  folder_ = std::thread([this] { fold_in_background(); });
}

PgStore::~PgStore() {
  {
    std::lock_guard lock(fold_mutex_);
    stopping_ = true;
  }
  fold_due_.notify_all();
  folder_.join();
}

std::unique_ptr<Connection> PgStore::begin(const char* sql) {
  const auto started = std::chrono::steady_clock::now();
  auto c = pool_.take(POOL_WAIT);
  try {
    c->exec_script(sql);
    return c;
  } catch (const StoreUnavailable&) {
    pool_.give_back(std::move(c));
    // The server went away since this connection was last used (or is no longer the primary);
    // so did the others idle beside it. Drop them all and try once on a new connection, unless
    // the server was slow rather than gone: then a new connection would only double the wait.
    pool_.drop_idle();
    if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(250)) throw;
  }
  c = pool_.take(POOL_WAIT);
  try {
    c->exec_script(sql);
  } catch (...) {
    pool_.give_back(std::move(c));
    throw;
  }
  return c;
}

void PgStore::commit(Connection& c) {
  try {
    c.exec_script("COMMIT");
  } catch (const StoreOutcomeUnknown&) {
    throw;
  } catch (const StoreUnavailable& e) {
    // The server may have committed before it went away, and its standby may have it too.
    throw StoreOutcomeUnknown(std::string("the action's outcome is unknown: ") + e.what());
  }
}

void PgStore::release(std::unique_ptr<Connection> c) {
  const bool lost = !c->healthy();
  pool_.give_back(std::move(c));
  if (lost) pool_.drop_idle();
}

void PgStore::read(const std::function<void(StoreSession&)>& fn) {
  // One snapshot for the whole read, as SQLite's read transaction gives.
  auto c = begin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  try {
    PgSession session(*c, false);
    fn(session);
    // A read-only transaction has nothing to make durable: its COMMIT's answer is collected by
    // the connection's next user, one round trip fewer before the desk's answer.
    c->send_deferred("COMMIT");
  } catch (...) {
    roll_back(*c);
    release(std::move(c));
    throw;
  }
  release(std::move(c));
}

Status PgStore::write(const std::function<Status(StoreSession&)>& fn) {
  for (int attempt = 1;; ++attempt) {
    auto c = begin(batching_ > 0 ? "BEGIN; SET LOCAL synchronous_commit = off" : "BEGIN");
    try {
      PgSession session(*c, true);
      Status outcome = fn(session);
      if (outcome)
        c->exec_script("ROLLBACK");
      else
        commit(*c);
      release(std::move(c));
      if (!outcome && ++writes_since_fold_ == WRITES_BETWEEN_FOLDS) fold_due_.notify_one();
      return outcome;
    } catch (const RetryableError&) {
      roll_back(*c);
      release(std::move(c));
      if (attempt >= WRITE_ATTEMPTS) throw StoreUnavailable("the database is too busy to complete the action; try again");
      back_off(attempt);
    } catch (...) {
      roll_back(*c);
      release(std::move(c));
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
    c->set_deadline(pool_.settings().query_deadline);
    release(std::move(c));
    throw;
  }
  c->set_deadline(pool_.settings().query_deadline);
  release(std::move(c));
}


void PgStore::fold_in_background() {
  std::unique_lock lock(fold_mutex_);
  while (!stopping_) {
    fold_due_.wait_for(lock, FOLD_AT_LEAST_EVERY,
                       [&] { return stopping_ || writes_since_fold_.load() >= WRITES_BETWEEN_FOLDS; });
    if (stopping_ || writes_since_fold_.load() == 0) continue;
    writes_since_fold_ = 0;
    lock.unlock();
    try {
      fold_counters();
    } catch (const StoreError&) {
      // The changes stay pending (statistics read them as well) until the next fold.
    }
    lock.lock();
  }
}

}  // namespace kestrix::postgres
