#pragma once
// Search for texts too short for trigrams (one or two characters).
#include <string_view>
#include <vector>

#include "store/postgres/pg_connection.hpp"
#include "store/record_rows.hpp"

namespace kestrix::postgres {

// The newest `limit` live returns holding `pattern` (an ILIKE pattern that matches the text
// anywhere) in one of their searchable fields, ignoring the case of ASCII letters as the SQLite
// store does. The returns are read newest first, a slice of ids at a time, and the reading stops
// once the answer is full: a common text costs the first slice, a rare one a scan of the table
// in short statements.
std::vector<ReturnRecord> search_newest_first(Connection& db, const std::string& pattern, int limit);

}  // namespace kestrix::postgres
