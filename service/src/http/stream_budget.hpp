#pragma once
// The bytes of streamed answers that wait for their clients, counted for the whole instance.
// A streamed answer is read from the database at the database's pace and waits here for its
// client, so a slow or silent client costs memory instead of a database snapshot; this count
// keeps that memory bounded, however many such clients there are.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace kestrix::http {

// Lists of a hundred thousand returns wait in a few megabytes each once compressed: this leaves
// room for dozens of slow desks at once.
inline constexpr std::size_t DEFAULT_STREAM_BUFFER_MIB = 64;

class StreamBudget {
 public:
  explicit StreamBudget(std::size_t limit) : limit_(limit) {}

  // Counts `bytes` in if they fit under the limit, waiting at most `wait` for others to go out.
  bool take(std::size_t bytes, std::chrono::milliseconds wait);
  // Counts `bytes` in whether they fit or not: a piece already handed to its connection.
  void add(std::size_t bytes);
  void give_back(std::size_t bytes);
  // No room is left: a new streamed answer is refused rather than started.
  bool full();
  std::size_t held();
  std::size_t limit() const { return limit_; }

 private:
  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t held_ = 0;
};

}  // namespace kestrix::http
