/*
 * Opens the store a database URL names: a SQLite path gives a SqliteStore, a PostgreSQL URL gives
 * a PgStore in builds with PostgreSQL support, and anything else throws StoreError.
 */
#include "store/sqlite/sqlite_store.hpp"
#include "store/store.hpp"
#ifdef KESTRIX_WITH_POSTGRES
#include "store/postgres/pg_store.hpp"
#endif

namespace kestrix {

// `sync` reaches only the SQLite store and `db_connections` only the PostgreSQL one.
std::unique_ptr<Store> open_store(const std::string& url, SyncMode sync, int db_connections) {
  if (auto path = sqlite_path_of(url)) return std::make_unique<sqlite::SqliteStore>(std::move(*path), sync);
  if (!is_postgres_url(url)) throw StoreError(std::string(database_forms()));
#ifdef KESTRIX_WITH_POSTGRES
  if (auto error = check_database_url(url); !error.empty()) throw StoreError(error);
  // Durability on PostgreSQL is the server's own setting (synchronous_commit), not ours.
  return std::make_unique<postgres::PgStore>(url, db_connections);
#else
  (void)db_connections;
  throw StoreError("this build of kestrix-service has no PostgreSQL store; use --db sqlite:PATH");
#endif
}

}  // namespace kestrix
