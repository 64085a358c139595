#pragma once
#include "store/postgres/pg_connection.hpp"

namespace kestrix::postgres {

// Creates or upgrades the schema to the newest version, once across instances starting at once.
void migrate(Connection& db);
// Rebuilds the statistics counters from the records themselves.
void recount(Connection& db);
// Rebuilds the narrow search texts from the returns themselves.
void refill_search_texts(Connection& db);

}  // namespace kestrix::postgres
