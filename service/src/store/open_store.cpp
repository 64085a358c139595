#include "store/sqlite/sqlite_store.hpp"
#include "store/store.hpp"
#ifdef KESTRIX_WITH_POSTGRES
#include "store/postgres/pg_store.hpp"
#endif

namespace kestrix {

bool is_postgres_url(std::string_view url) {
  return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> open_store(const std::string& url, SyncMode sync, int db_connections) {
  constexpr std::string_view sqlite_scheme = "sqlite:";
  if (url.rfind(sqlite_scheme, 0) == 0) return std::make_unique<sqlite::SqliteStore>(url.substr(sqlite_scheme.size()), sync);
  if (is_postgres_url(url)) {
#ifdef KESTRIX_WITH_POSTGRES
    // Durability on PostgreSQL is the server's own setting (synchronous_commit), not ours.
    return std::make_unique<postgres::PgStore>(url, db_connections);
#else
    (void)db_connections;
    throw StoreError("this build of kestrix-service has no PostgreSQL store; use --db sqlite:PATH");
#endif
  }
  if (url.find("://") != std::string::npos || url.rfind("postgresql:", 0) == 0 || url.rfind("postgres:", 0) == 0)
    throw StoreError("unknown database URL: use sqlite:PATH or postgresql://USER@HOST[:PORT]/DATABASE");
  return std::make_unique<sqlite::SqliteStore>(url, sync);
}

}  // namespace kestrix
