/*
 * Counts bytes held against a limit under one mutex. take waits up to `wait` for room and claims
 * the bytes only if they fit, while add claims bytes without checking the limit. give_back
 * releases bytes and wakes every waiting take.
 */
#include "http/stream_budget.hpp"

namespace kestrix::http {

bool StreamBudget::take(std::size_t bytes, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  const bool fits = freed_.wait_for(lock, wait, [&] { return held_ + bytes <= limit_; });
  if (fits) held_ += bytes;
  return fits;
}

void StreamBudget::add(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  held_ += bytes;
}

void StreamBudget::give_back(std::size_t bytes) {
  if (bytes == 0) return;
  {
    std::lock_guard lock(mutex_);
    held_ -= bytes;
  }
  freed_.notify_all();
}

bool StreamBudget::full() {
  std::lock_guard lock(mutex_);
  return held_ >= limit_;
}

std::size_t StreamBudget::held() {
  std::lock_guard lock(mutex_);
  return held_;
}

}  // namespace kestrix::http
