#pragma once
// A store that reports to the metrics: every database failure that passes through it (on a
// request's thread or on a streamed answer's), and the time of each committed write.
#include <memory>

#include "store/store.hpp"

namespace kestrix::ops {

class MeteredStore : public Store {
 public:
  explicit MeteredStore(std::unique_ptr<Store> inner) : inner_(std::move(inner)) {}
  std::string_view kind() const override { return inner_->kind(); }
  void read(const std::function<void(StoreSession&)>& fn) override;
  Status write(const std::function<Status(StoreSession&)>& fn) override;
  void batch(const std::function<void()>& fn) override { inner_->batch(fn); }

 private:
  std::unique_ptr<Store> inner_;
};

}  // namespace kestrix::ops
