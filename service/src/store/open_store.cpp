#include "store/sqlite/sqlite_store.hpp"
#include "store/store.hpp"

namespace kestrix {

std::unique_ptr<Store> open_store(const std::string& url, SyncMode sync) {
  constexpr std::string_view sqlite_scheme = "sqlite:";
  if (url.rfind(sqlite_scheme, 0) == 0) return std::make_unique<sqlite::SqliteStore>(url.substr(sqlite_scheme.size()), sync);
  if (url.rfind("postgresql:", 0) == 0 || url.rfind("postgres:", 0) == 0)
    throw StoreError("this build of kestrix-service has no PostgreSQL store; use --db sqlite:PATH");
  if (url.find("://") != std::string::npos) throw StoreError("unknown database URL: use sqlite:PATH");
  return std::make_unique<sqlite::SqliteStore>(url, sync);
}

}  // namespace kestrix
