/*
 * The writer gathers bytes into 64 KiB pieces, packs uncompressed ones, and queues each once the
 * StreamBudget grants room. take hands pieces out only after end or fail marks the body ended,
 * which notify_ready signals. counted_ holds the budget for queued pieces and lent_ for the one
 * last taken. let_go_locked returns both on close, on destruction or when a piece cannot be
 * unpacked.
 */
#include "http/body_channel.hpp"

#include <chrono>

#include "http/errors.hpp"
#include "http/piece_packing.hpp"

namespace kestrix::http {

namespace {

// How long a writer waits for other answers' bytes to go out before its own answer is given
// up: the longest a snapshot is held past its reading. As long as a request waits for a
// database connection.
constexpr auto ROOM_WAIT = std::chrono::milliseconds(1000);

}  // namespace

BodyChannel::BodyChannel(const std::atomic<bool>& abandon, StreamBudget& budget, ContentCoding coding)
    : abandon_(abandon), budget_(budget), pack_(coding == ContentCoding::Identity) {}

BodyChannel::~BodyChannel() {
  std::lock_guard lock(mutex_);
  let_go_locked();
}

bool BodyChannel::write(std::string_view bytes) {
  while (!bytes.empty()) {
    {
      std::lock_guard lock(mutex_);
      if (closed_ || refused_ || abandon_.load()) return false;
    }
    // With 70 KiB written to an empty buffer, 64 KiB is queued and 6 KiB waits for more or for
    // end.
    const std::size_t n = std::min(bytes.size(), PIECE_BYTES - gathered_.size());
    gathered_.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
    if (gathered_.size() == PIECE_BYTES && !queue_gathered()) return false;
  }
  return true;
}

bool BodyChannel::queue_gathered() {
  if (gathered_.empty()) return true;
  Waiting piece;
  if (pack_) {
    piece.bytes = pack_piece(gathered_);
    piece.text_size = gathered_.size();
    gathered_.clear();
  } else {
    piece.bytes = std::move(gathered_);
    gathered_ = {};
  }
  const std::size_t size = piece.bytes.size();
  // Waited for outside the lock, so take and close are not held up for as long as ROOM_WAIT.
  if (!budget_.take(size, ROOM_WAIT)) {
    give_up_for_room();
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    // The sender closed while the writer waited: its share goes straight back.
    if (closed_) {
      budget_.give_back(size);
      return false;
    }
    pieces_.push_back(std::move(piece));
    counted_ += size;
  }
  return true;
}

void BodyChannel::give_up_for_room() {
  {
    std::lock_guard lock(mutex_);
    refused_ = true;
    failure_status_ = 503;
    failure_body_ = error_body(TOO_BUSY);
    // A body cut short is of no use to its client: what waited can go at once.
    pieces_.clear();
    budget_.give_back(counted_);
    counted_ = 0;
  }
}

void BodyChannel::end(bool complete) {
  // The last, partial piece still needs room, and without it the body is incomplete.
  if (complete && !queue_gathered()) complete = false;
  gathered_.clear();
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    complete_ = complete && !refused_;
  }
  notify_ready();
}

void BodyChannel::fail(int status, std::string body) {
  {
    std::lock_guard lock(mutex_);
    // A refusal for room says more than the failure it caused.
    if (!refused_) {
      failure_status_ = status;
      failure_body_ = std::move(body);
    }
  }
  end(false);
}

std::optional<BodyChannel::Piece> BodyChannel::take() {
  std::lock_guard lock(mutex_);
  // Each call frees what the previous piece held, its connection being done with it.
  budget_.give_back(lent_);
  lent_ = 0;
  if (!ended_) return std::nullopt;
  if (!pieces_.empty()) {
    Waiting waiting = std::move(pieces_.front());
    pieces_.pop_front();
    // The packed size leaves the count, and the unpacked size is lent until the next take.
    counted_ -= waiting.bytes.size();
    budget_.give_back(waiting.bytes.size());
    Piece p{std::move(waiting.bytes), false, false, 0, {}};
    try {
      if (waiting.text_size > 0) p.bytes = unpack_piece(p.bytes, waiting.text_size);
    } catch (const std::exception&) {
      // A piece that cannot be unpacked ends the body with a 500, and all that waited is let go.
      let_go_locked();
      ended_ = true;
      complete_ = false;
      return Piece{{}, true, false, 500, {}};
    }
    lent_ = p.bytes.size();
    budget_.add(lent_);
    return p;
  }
  return Piece{{}, true, complete_, failure_status_, failure_body_};
}

void BodyChannel::when_ready(std::function<void()> ready) {
  {
    std::lock_guard lock(mutex_);
    if (!ended_) {
      ready_ = std::move(ready);
      return;
    }
  }
  // Called outside the lock, so ready may call take.
  ready();
}

void BodyChannel::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  ready_ = nullptr;
  let_go_locked();
}

void BodyChannel::let_go_locked() {
  pieces_.clear();
  budget_.give_back(counted_ + lent_);
  counted_ = 0;
  lent_ = 0;
}

void BodyChannel::notify_ready() {
  std::function<void()> ready;
  {
    std::lock_guard lock(mutex_);
    ready = std::move(ready_);
    ready_ = nullptr;
  }
  if (ready) ready();
}

}  // namespace kestrix::http
