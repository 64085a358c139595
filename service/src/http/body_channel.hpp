#pragma once
// Hands a body written on one thread (reading the database) to a connection that sends it on
// another. The writer never waits for the client: the body waits here, compressed, and the
// database snapshot it was read from is let go as soon as the reading ends, whatever the
// client's pace. What waits is counted in the instance's StreamBudget, so slow or silent
// clients together hold a bounded amount of memory.
//
// The sender gets the first piece only once the whole body has been read: a body that finds no
// room, or a read that fails, is then still answered with its own status instead of a 200 cut
// short. A desk's lists are of no use to it before their end anyway.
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
#include "http/stream_budget.hpp"

namespace kestrix::http {

class BodyChannel final : public BodySink {
 public:
  // `abandon` set means the server is going down: a writer waiting for room gives up. `coding`
  // is the one the writer's bytes come in: uncompressed ones are kept packed while they wait.
  BodyChannel(const std::atomic<bool>& abandon, StreamBudget& budget, ContentCoding coding);
  BodyChannel(const BodyChannel&) = delete;
  BodyChannel& operator=(const BodyChannel&) = delete;
  ~BodyChannel() override;

  // The writer's side. False once the sender closed the channel (the client went away), the
  // server is going down, or the budget had no room for the body soon enough: the writer then
  // stops, and the answer is a 503 (or, once it began, ends cut short).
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
  // The sender's side. The next piece, or nothing yet (the writer is still reading). The piece
  // stays counted in the budget until the next `take` or `close`, while its connection sends it.
  std::optional<Piece> take();
  // Calls `ready` (on any thread, once) as soon as `take` has something to give.
  void when_ready(std::function<void()> ready);
  // The sender will take no more: the writer is told so at its next write, and what waited is
  // let go.
  void close();

 private:
  // Small writes are gathered up to this before they are packed and counted.
  static constexpr std::size_t PIECE_BYTES = 64 * 1024;

  struct Waiting {
    std::string bytes;
    std::size_t text_size = 0;  // set when `bytes` is packed: the size it unpacks to
  };

  // Moves what the writer gathered into the queue once the budget has room for it.
  bool queue_gathered();
  // No room came: what waited goes, and the answer becomes a 503.
  void give_up_for_room();
  // Under the lock: lets go of what waits and of the piece being sent.
  void let_go_locked();
  void notify_ready();

  const std::atomic<bool>& abandon_;
  StreamBudget& budget_;
  const bool pack_;
  std::string gathered_;  // the writer's alone
  std::mutex mutex_;
  std::deque<Waiting> pieces_;
  std::size_t counted_ = 0;  // in the budget for `pieces_`
  std::size_t lent_ = 0;     // in the budget for the piece last taken
  bool ended_ = false, complete_ = false, closed_ = false, refused_ = false;
  int failure_status_ = 500;
  std::string failure_body_;
  std::function<void()> ready_;
};

}  // namespace kestrix::http
