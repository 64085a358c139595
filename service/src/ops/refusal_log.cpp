#include "ops/refusal_log.hpp"

#include <vector>

#include "ops/json_log.hpp"

namespace kestrix::ops {

void RefusalLog::refused(const std::string& peer, std::uint16_t port, const std::string& reason) {
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    flush_locked(now);
    auto key = std::make_pair(peer, reason);
    auto it = entries_.find(key);
    if (it == entries_.end() && entries_.size() >= MOST_FOLLOWED) it = entries_.find(key = {"others", reason});
    if (it == entries_.end()) {
      entries_.emplace(std::move(key), Entry{now, 0});
      first = true;
    } else {
      ++it->second.unlogged;
    }
  }
  if (first) line_(peer, port, reason, 1);
}

void RefusalLog::flush() {
  std::lock_guard lock(mutex_);
  flush_locked(clock_());
}

void RefusalLog::flush_locked(std::chrono::steady_clock::time_point now) {
  std::vector<std::pair<std::pair<std::string, std::string>, std::int64_t>> ended;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (now - it->second.since < INTERVAL) {
      ++it;
      continue;
    }
    if (it->second.unlogged > 0) ended.emplace_back(it->first, it->second.unlogged);
    it = entries_.erase(it);
  }
  // Lines are short and rare (one per peer and reason per interval): written under the lock,
  // they keep their order with the next interval's first line.
  for (const auto& [key, count] : ended) line_(key.first, 0, key.second, count);
}

RefusalLog& refusal_log() {
  static RefusalLog log([](const std::string& peer, std::uint16_t port, const std::string& reason, std::int64_t count) {
    if (port != 0)
      log_warning("refused a connection",
                  {{"peer", peer}, {"port", std::int64_t{port}}, {"reason", reason}, {"count", count}});
    else
      log_warning(
          "refused connections",
          {{"peer", peer},
           {"reason", reason},
           {"count", count},
           {"seconds", std::int64_t{std::chrono::duration_cast<std::chrono::seconds>(RefusalLog::INTERVAL).count()}}});
  });
  return log;
}

}  // namespace kestrix::ops
