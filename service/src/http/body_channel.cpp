#include "http/body_channel.hpp"

#include <chrono>

namespace kestrix::http {

bool BodyChannel::write(std::string_view bytes) {
  if (bytes.empty()) return true;
  std::function<void()> ready;
  {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (closed_ || abandon_.load()) return false;
      if (!pieces_.empty() && pieces_.back().size() + bytes.size() <= PIECE_BYTES) {
        pieces_.back().append(bytes);
        break;
      }
      if (pieces_.size() < MAX_PIECES) {
        pieces_.emplace_back(bytes);
        break;
      }
      // Woken when the sender takes a piece or closes; the time-out only rechecks `abandon_`.
      room_.wait_for(lock, std::chrono::milliseconds(100));
    }
    ready = std::move(ready_);
    ready_ = nullptr;
  }
  if (ready) ready();
  return true;
}

void BodyChannel::end(bool complete) {
  std::function<void()> ready;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    complete_ = complete;
    ready = std::move(ready_);
    ready_ = nullptr;
  }
  if (ready) ready();
}

void BodyChannel::fail(int status, std::string body) {
  {
    std::lock_guard lock(mutex_);
    failure_status_ = status;
    failure_body_ = std::move(body);
  }
  end(false);
}

std::optional<BodyChannel::Piece> BodyChannel::take() {
  std::lock_guard lock(mutex_);
  if (!pieces_.empty()) {
    Piece p{std::move(pieces_.front()), false, false, 0, {}};
    pieces_.pop_front();
    room_.notify_all();
    return p;
  }
  if (ended_) return Piece{{}, true, complete_, failure_status_, failure_body_};
  return std::nullopt;
}

void BodyChannel::when_ready(std::function<void()> ready) {
  {
    std::lock_guard lock(mutex_);
    if (!has_something()) {
      ready_ = std::move(ready);
      return;
    }
  }
  ready();
}

void BodyChannel::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  ready_ = nullptr;
  room_.notify_all();
}

}  // namespace kestrix::http
