#pragma once
// Hands a body written on one thread (reading the database) to a connection that sends it on
// another. Only a few pieces wait at any time: the writer waits for the client, so a list of
// any length costs the same memory.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "http/compression.hpp"
#include "http/message.hpp"

namespace kestrix::http {

class BodyChannel final : public BodySink {
 public:
  // `abandon` set means the server is going down: a writer waiting for room gives up.
  explicit BodyChannel(const std::atomic<bool>& abandon) : abandon_(abandon) {}

  // The writer's side. Waits while the pieces already queued fill the channel; false once the
  // sender closed it (the client went away) or the server is going down.
  bool write(std::string_view bytes) override;
  // The writer is done: `complete` says whether the body is whole.
  void end(bool complete);
  // The writer gave up: before any piece was sent this is the answer instead (a 503 when the
  // database could not be had); after, the body ends cut short.
  void fail(int status, std::string body);

  struct Piece {
    std::string bytes;
    bool last = false;      // no more pieces follow; `bytes` is empty
    bool complete = false;  // with `last`: the body was written whole
    int status = 500;       // with `last` and not `complete`: the answer to give if none began
    std::string error;      // and its body
  };
  // The sender's side. The next piece, or nothing yet.
  std::optional<Piece> take();
  // Calls `ready` (on any thread, once) as soon as `take` has something to give.
  void when_ready(std::function<void()> ready);
  // The sender will take no more: a waiting writer is released and told so.
  void close();

 private:
  static constexpr std::size_t MAX_PIECES = 4;
  static constexpr std::size_t PIECE_BYTES = 64 * 1024;  // small writes are gathered up to this

  bool has_something() const { return !pieces_.empty() || ended_; }

  const std::atomic<bool>& abandon_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<std::string> pieces_;
  bool ended_ = false, complete_ = false, closed_ = false;
  int failure_status_ = 500;
  std::string failure_body_;
  std::function<void()> ready_;
};

}  // namespace kestrix::http
