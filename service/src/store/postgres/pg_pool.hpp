#pragma once
// The connections one instance may hold to the database, which every instance shares: never
// more than the pool's size, however many requests ask at once. A request that finds them all
// lent out waits a short while for one, then gives up with StoreBusy (503).
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "store/postgres/pg_connection.hpp"

namespace kestrix::postgres {

class ConnectionPool {
 public:
  ConnectionPool(ConnectSettings settings, int size);

  // An idle connection, or a new one while the pool has room. Waits at most `wait` for one to
  // come back; throws StoreBusy when none does, StoreUnavailable when the server cannot be reached.
  std::unique_ptr<Connection> take(std::chrono::milliseconds wait);
  // Keeps a connection that is sound and idle for the next request; any other is closed. Either
  // way its place is free again.
  void give_back(std::unique_ptr<Connection> c);
  // Closes every idle connection: their server went away, or another server is primary now.
  void drop_idle();

  int size() const { return size_; }
  const ConnectSettings& settings() const { return settings_; }

 private:
  const ConnectSettings settings_;
  const int size_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  int open_ = 0;  // idle, lent out, or being opened
};

}  // namespace kestrix::postgres
