#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "store/postgres/pg_connection.hpp"
#include "store/store.hpp"

namespace kestrix::postgres {

// A pool of connections to one database that other instances share. A connection goes back to
// the pool only when it is still sound; one that lost its server is dropped, and the next
// request connects afresh, so the service recovers by itself when the server returns.
class PgStore final : public Store {
 public:
  explicit PgStore(std::string url);
  std::string_view kind() const override { return "postgresql"; }
  void read(const std::function<void(StoreSession&)>& fn) override;
  Status write(const std::function<Status(StoreSession&)>& fn) override;
  void batch(const std::function<void()>& fn) override;

  // Folds the counters' pending changes into their totals (see the schema).
  void fold_counters();

 private:
  std::unique_ptr<Connection> connect() const;
  // A pooled connection with `begin` already run on it; a pooled connection that turns out to
  // be dead (the server restarted since) is replaced by a fresh one.
  std::unique_ptr<Connection> begin(const char* begin);
  void give_back(std::unique_ptr<Connection> c);

  ConnectSettings settings_;
  std::mutex pool_mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::atomic<int> batching_{0};
  std::atomic<unsigned> writes_since_fold_{0};
};

}  // namespace kestrix::postgres
