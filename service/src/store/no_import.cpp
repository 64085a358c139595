/*
 * Import fallback for builds without PostgreSQL: every call throws StoreError.
 */
#include "store/store.hpp"

namespace kestrix {

std::string import_sqlite(const std::string&, const std::string&) {
  throw StoreError("this build of kestrix-service has no PostgreSQL store to import into");
}

}  // namespace kestrix
