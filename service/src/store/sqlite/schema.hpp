#pragma once
#include "store/sqlite/connection.hpp"

namespace kestrix::sqlite {

// Brings the file to the newest schema version, one numbered step at a time, each step in its
// own transaction. Refuses a file written by a newer service.
void migrate(Connection& db);

}  // namespace kestrix::sqlite
