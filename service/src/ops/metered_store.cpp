/*
 * Wraps another store. It counts every StoreError from a read or a write in the metrics before
 * rethrowing it, and sets the last-write time when the write's Status tests false.
 */
#include "ops/metered_store.hpp"

#include "domain/clock.hpp"
#include "ops/metrics.hpp"

namespace kestrix::ops {

void MeteredStore::read(const std::function<void(StoreSession&)>& fn) {
  try {
    inner_->read(fn);
  } catch (const StoreError&) {
    metrics().database_error();
    throw;
  }
}

Status MeteredStore::write(const std::function<Status(StoreSession&)>& fn) {
  Status out;
  try {
    out = inner_->write(fn);
  } catch (const StoreError&) {
    metrics().database_error();
    throw;
  }
  if (!out) metrics().write_committed(now_millis());
  return out;
}

}  // namespace kestrix::ops
