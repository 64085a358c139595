#include "store/postgres/pg_pool.hpp"

#include <string>

namespace kestrix::postgres {

ConnectionPool::ConnectionPool(ConnectSettings settings, int size) : settings_(std::move(settings)), size_(size) {}

std::unique_ptr<Connection> ConnectionPool::take(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (!freed_.wait_for(lock, wait, [&] { return !idle_.empty() || open_ < size_; }))
    throw StoreBusy("all " + std::to_string(size_) + " database connections stayed busy for " +
                    std::to_string(wait.count()) + " ms");
  if (!idle_.empty()) {
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return c;
  }
  // Counted before it is opened, so that a slow connect does not let others past the bound.
  ++open_;
  lock.unlock();
  try {
    return std::make_unique<Connection>(settings_);
  } catch (...) {
    lock.lock();
    --open_;
    freed_.notify_one();
    throw;
  }
}

void ConnectionPool::give_back(std::unique_ptr<Connection> c) {
  if (!c) return;
  const bool keep = c->healthy() && !c->in_transaction();
  {
    std::lock_guard lock(mutex_);
    if (keep)
      idle_.push_back(std::move(c));
    else
      --open_;
  }
  freed_.notify_one();
  // A connection not kept closes here, outside the lock: closing may wait on the network.
}

void ConnectionPool::drop_idle() {
  std::vector<std::unique_ptr<Connection>> dropped;
  {
    std::lock_guard lock(mutex_);
    open_ -= static_cast<int>(idle_.size());
    dropped.swap(idle_);
  }
  freed_.notify_all();
}

}  // namespace kestrix::postgres
