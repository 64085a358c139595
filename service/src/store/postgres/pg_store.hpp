#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "store/postgres/pg_pool.hpp"
#include "store/store.hpp"

namespace kestrix::postgres {

// The store over a database that other instances share, through a bounded pool of
// connections. A connection goes back to the pool only when it is still sound; one that lost
// its server is dropped, and the next request connects afresh, so the service recovers by
// itself when the server returns.
class PgStore final : public Store {
 public:
  explicit PgStore(std::string url, int connections = DEFAULT_DB_CONNECTIONS);
  ~PgStore() override;
  std::string_view kind() const override { return "postgresql"; }
  void read(const std::function<void(StoreSession&)>& fn) override;
  Status write(const std::function<Status(StoreSession&)>& fn) override;
  void batch(const std::function<void()>& fn) override;

  // Folds the counters' pending changes into their totals (see the schema).
  void fold_counters();

 private:
  // A pooled connection with `begin` already run on it; a pooled connection that turns out to
  // be dead (the server restarted since) is replaced by a fresh one.
  std::unique_ptr<Connection> begin(const char* begin);
  // Commits; a link lost meanwhile leaves the outcome unknown (StoreOutcomeUnknown).
  static void commit(Connection& c);
  // Back to the pool. A connection that lost its server, or found it read-only, takes the idle
  // ones with it: they talk to that same server.
  void release(std::unique_ptr<Connection> c);
  // Folds the counters now and then on a thread of its own, so no request waits for a fold.
  void fold_in_background();

  ConnectionPool pool_;
  std::atomic<int> batching_{0};
  std::atomic<unsigned> writes_since_fold_{0};
  std::mutex fold_mutex_;
  std::condition_variable fold_due_;
  bool stopping_ = false;
  std::thread folder_;
};

}  // namespace kestrix::postgres
