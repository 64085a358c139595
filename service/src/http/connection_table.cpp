/*
 * admit counts each new slot in open_ and puts it at the back of waiting_. serving takes it out
 * and waiting puts it back, so only slots between requests can be shed. When open_ reaches max_,
 * the front of waiting_ loses its place: it is uncounted, its shed callback runs after the lock is
 * released, and the newcomer takes the freed place. A slot's destructor gives its place back
 * through release.
 */
#include "http/connection_table.hpp"

#include <sys/resource.h>

#include <algorithm>

namespace kestrix::http {

ConnectionTable::Handle ConnectionTable::admit(std::function<void()> shed) {
  std::function<void()> victim_shed;
  Handle slot;
  {
    std::lock_guard lock(mutex_);
    if (open_ >= max_) {
      if (waiting_.empty()) {
        ++refused_;
        return nullptr;
      }
      Slot* victim = waiting_.front();
      waiting_.pop_front();
      victim->is_waiting_ = false;
      victim->counted_ = false;
      // Copied so it runs after unlocking: shed may close the connection and end its slot, whose
      // release takes this same lock.
      victim_shed = victim->shed_;
      --open_;
      ++shed_;
    }
    slot = std::make_shared<Slot>(*this, std::move(shed));
    ++open_;
    slot->is_waiting_ = true;
    slot->position_ = waiting_.insert(waiting_.end(), slot.get());
  }
  if (victim_shed) victim_shed();
  return slot;
}

void ConnectionTable::serving(const Handle& slot) {
  if (!slot) return;
  std::lock_guard lock(slot->table_.mutex_);
  if (!slot->is_waiting_) return;
  slot->table_.waiting_.erase(slot->position_);
  slot->is_waiting_ = false;
}

void ConnectionTable::waiting(const Handle& slot) {
  if (!slot) return;
  std::lock_guard lock(slot->table_.mutex_);
  // A shed slot is no longer counted and is not put back in the queue.
  if (slot->is_waiting_ || !slot->counted_) return;
  slot->is_waiting_ = true;
  slot->position_ = slot->table_.waiting_.insert(slot->table_.waiting_.end(), slot.get());
}

void ConnectionTable::release(Slot& slot) {
  std::lock_guard lock(mutex_);
  if (slot.is_waiting_) waiting_.erase(slot.position_);
  if (slot.counted_) --open_;
}

std::size_t ConnectionTable::open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::size_t ConnectionTable::shed_count() const {
  std::lock_guard lock(mutex_);
  return shed_;
}

std::size_t ConnectionTable::refused_count() const {
  std::lock_guard lock(mutex_);
  return refused_;
}

std::size_t raise_descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  // Unlimited (or absurdly high) is still bounded by what the kernel hands out in practice.
  return static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur, 1u << 20));
}

std::size_t default_max_connections(std::size_t descriptor_limit) {
  // A quarter of the descriptors, at most 256, stay free; beyond 10,000 connections memory,
  // not descriptors, is what runs out.
  const std::size_t reserve = std::min<std::size_t>(256, descriptor_limit / 4);
  // With a limit of 1024, 256 stay free and 768 connections are allowed. With 8, 2 stay free and 6
  // are allowed. At 0, the cap is 1.
  const std::size_t usable = descriptor_limit > reserve ? descriptor_limit - reserve : 1;
  return std::clamp<std::size_t>(usable, 1, 10000);
}

}  // namespace kestrix::http
