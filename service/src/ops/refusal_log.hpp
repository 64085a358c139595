#pragma once
// Refused handshakes, logged without letting a flood drown the desks' own lines (journald drops
// a service's lines past its rate limit, whichever they are). The first refusal of a peer for a
// reason is logged at once; the ones that follow within the interval are counted, and their
// count is logged as one line when the interval ends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace kestrix::ops {

class RefusalLog {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // `line(peer, port, reason, count)`: one log line; a port of 0 marks a count of several.
  using Line =
      std::function<void(const std::string& peer, std::uint16_t port, const std::string& reason, std::int64_t count)>;

  static constexpr auto INTERVAL = std::chrono::seconds(60);
  // Peers and reasons followed at once; past it, further ones share one entry (peer "others"),
  // so a flood from many addresses cannot grow the table without end.
  static constexpr std::size_t MOST_FOLLOWED = 1024;

  RefusalLog(Line line, Clock clock = std::chrono::steady_clock::now)
      : line_(std::move(line)), clock_(std::move(clock)) {}

  void refused(const std::string& peer, std::uint16_t port, const std::string& reason);
  // Logs the counts of intervals that have ended. Called now and then, and by refused().
  void flush();

 private:
  struct Entry {
    std::chrono::steady_clock::time_point since;
    std::int64_t unlogged = 0;
  };
  void flush_locked(std::chrono::steady_clock::time_point now);

  Line line_;
  Clock clock_;
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Entry> entries_;  // by peer and reason
};

// The service's own: lines go to the JSON log.
RefusalLog& refusal_log();

}  // namespace kestrix::ops
