#pragma once
// Search for texts too short for trigrams (one or two characters).
#include <string_view>
#include <vector>

#include "store/postgres/pg_connection.hpp"
#include "store/record_rows.hpp"

namespace kestrix::postgres {

// How a search ignores case: of ASCII letters alone, as the SQLite store's short searches do, or
// of every letter as the database's locale folds them, as its longer ones do.
enum class Folding { ascii_letters, all_letters };

// The newest `limit` live returns holding `pattern` (an ILIKE pattern that matches the text
// anywhere) in one of their searchable fields, ignoring case as `folding` says. The returns are
// read newest first, a slice of ids at a time, and the reading stops once the answer is full:
// a common text costs the first slice, a rare one a scan of the table in short statements.
std::vector<ReturnRecord> search_newest_first(Connection& db, const std::string& pattern, int limit,
                                              Folding folding = Folding::ascii_letters);

}  // namespace kestrix::postgres
