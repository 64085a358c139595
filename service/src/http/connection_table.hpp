#pragma once
// Keeps the number of open connections under a cap. A connection that has not yet sent a whole
// request, or that sits idle between requests, is "waiting"; one whose request is being
// answered is "serving". When a new connection finds the table full, the connection that has
// waited longest is shed to make room: a flood of half-sent requests then pushes out its own
// oldest members, never an answer in progress, and an honest request gets a place at once.
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace kestrix::http {

class ConnectionTable {
 public:
  explicit ConnectionTable(std::size_t max_connections) : max_(max_connections) {}

  class Slot;
  using Handle = std::shared_ptr<Slot>;

  // A place for a new connection, shedding the longest-waiting one when the table is full (its
  // `shed` is called, on this thread, to close it). Empty when every place is serving.
  // `shed` must be safe to call from any thread and after its connection has ended.
  Handle admit(std::function<void()> shed);

  // The connection's request is complete and is being answered: it cannot be shed.
  static void serving(const Handle& slot);
  // The answer is out: idle until the next request, and sheddable again.
  static void waiting(const Handle& slot);

  std::size_t max() const { return max_; }
  std::size_t open() const;
  std::size_t shed_count() const;
  // Connections turned away because every place was serving a request.
  std::size_t refused_count() const;

 private:
  friend class Slot;
  void release(Slot& slot);

  const std::size_t max_;
  mutable std::mutex mutex_;
  std::size_t open_ = 0;
  std::size_t shed_ = 0;
  std::size_t refused_ = 0;
  std::list<Slot*> waiting_;  // oldest first
};

class ConnectionTable::Slot {
 public:
  Slot(ConnectionTable& table, std::function<void()> shed) : table_(table), shed_(std::move(shed)) {}
  ~Slot() { table_.release(*this); }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

 private:
  friend class ConnectionTable;
  ConnectionTable& table_;
  std::function<void()> shed_;
  bool counted_ = true;  // false once shed: its place is already given to another
  bool is_waiting_ = false;
  std::list<Slot*>::iterator position_;
};

// The descriptor limit: the soft limit is raised to the hard one (a service that holds many
// connections needs them). Answers the limit in force afterwards.
std::size_t raise_descriptor_limit();

// The default cap for a descriptor limit: room is kept for the database's files, the listening
// socket and the connections being shed, which hold their descriptor until they are closed.
std::size_t default_max_connections(std::size_t descriptor_limit);

}  // namespace kestrix::http
