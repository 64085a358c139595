#pragma once
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "store/sqlite/connection.hpp"
#include "store/store.hpp"

namespace kestrix::sqlite {

// One writer connection behind a mutex (SQLite has one writer at a time anyway) and a pool of
// reader connections, one per thread that is reading at the moment; WAL lets them read while
// the writer commits. Writes that arrive while another commits are committed together, each
// inside a savepoint of its own: one flush to disk then makes a whole group durable.
class SqliteStore final : public Store {
 public:
  SqliteStore(std::string path, SyncMode sync);
  std::string_view kind() const override { return "sqlite"; }
  void read(const std::function<void(StoreSession&)>& fn) override;
  Status write(const std::function<Status(StoreSession&)>& fn) override;
  void batch(const std::function<void()>& fn) override;

 private:
  std::unique_ptr<Connection> open_connection(bool create) const;
  std::unique_ptr<Connection> take_reader();
  void give_back(std::unique_ptr<Connection> c);

  struct PendingWrite {
    const std::function<Status(StoreSession&)>* fn;
    Status outcome;
    std::exception_ptr error;
    bool done = false;  // under queue_mutex_
  };
  // Runs each write of `group` in a savepoint of one transaction and commits it; fills in each
  // write's outcome or error.
  void commit_group(std::vector<PendingWrite*>& group);

  std::string path_;
  SyncMode sync_;
  std::mutex write_mutex_;
  std::unique_ptr<Connection> writer_;
  std::mutex queue_mutex_;
  std::condition_variable group_done_;
  std::vector<PendingWrite*> queue_;
  bool committing_ = false;
  std::mutex pool_mutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
};

}  // namespace kestrix::sqlite
