#include "store/postgres/pg_short_search.hpp"

#include <algorithm>

#include "store/postgres/pg_rows.hpp"

namespace kestrix::postgres {

namespace {

// Ids read by the first slice: enough for the first page of a text found in one return of
// fifty. Each further slice is SLICE_GROWTH times longer, up to LAST_SLICE_IDS, so a rare
// text costs a dozen statements at a million returns, each well inside the statement timeout
// even when its pages must come from disk (200,000 ids took 2 s so on a busy machine).
constexpr std::int64_t FIRST_SLICE_IDS = 5000;
constexpr std::int64_t SLICE_GROWTH = 4;
constexpr std::int64_t LAST_SLICE_IDS = 100000;

// The narrow search texts are read first, one LIKE on each; only their few matches reach the
// wide rows, where each field is checked on its own, so a text never matches across two. The
// "C" collation folds ASCII letters only, as SQLite's lower() does and as the stored texts are
// folded, and spares the locale's case mapping of every text. It also keeps the planner off the
// trigram index, whose texts are in the database's collation: asked for a text it cannot narrow,
// the index would name every return of the table, not of the slice.
const std::string ASCII_SLICE_QUERY =
    RETURN_SELECT + "JOIN return_search_texts s ON s.return_id = id"
    " WHERE s.return_id > $3 AND s.return_id <= $4 AND s.text COLLATE \"C\" LIKE $5 AND NOT deleted"
    " AND (rma_number COLLATE \"C\" ILIKE $1 OR order_id COLLATE \"C\" ILIKE $1"
    " OR customer_name COLLATE \"C\" ILIKE $1 OR customer_email COLLATE \"C\" ILIKE $1"
    " OR return_tracking_number COLLATE \"C\" ILIKE $1)"
    " ORDER BY s.return_id DESC LIMIT $2";
// The same with the locale's folding of every letter, as ILIKE folds (the stored texts' ASCII
// folding is a step of it, so no match is lost); lower() rather than ILIKE, for the same reason
// as above.
const std::string LETTERS_SLICE_QUERY =
    RETURN_SELECT + "JOIN return_search_texts s ON s.return_id = id"
    " WHERE s.return_id > $3 AND s.return_id <= $4 AND lower(s.text) LIKE lower($1) AND NOT deleted"
    " AND (rma_number ILIKE $1 OR order_id ILIKE $1 OR customer_name ILIKE $1 OR customer_email ILIKE $1"
    " OR return_tracking_number ILIKE $1)"
    " ORDER BY s.return_id DESC LIMIT $2";

// ASCII letters lower-cased, every other byte kept: the folding of the stored search texts.
std::string ascii_folded(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::vector<ReturnRecord> search_newest_first(Connection& db, const std::string& pattern, int limit, Folding folding) {
  std::vector<ReturnRecord> out;
  if (limit <= 0) return out;
  std::int64_t below = db.query("SELECT coalesce(max(return_id), 0) FROM return_search_texts").integer(0, 0);
  for (std::int64_t span = FIRST_SLICE_IDS; below > 0 && static_cast<int>(out.size()) < limit;
       span = std::min(span * SLICE_GROWTH, LAST_SLICE_IDS)) {
    const std::int64_t from = std::max<std::int64_t>(below - span, 0);
    const int wanted = limit - static_cast<int>(out.size());
    const auto rows = folding == Folding::ascii_letters
                          ? db.query(ASCII_SLICE_QUERY, pattern, wanted, from, below, ascii_folded(pattern))
                          : db.query(LETTERS_SLICE_QUERY, pattern, wanted, from, below);
    for (int i = 0; i < rows.size(); ++i) out.push_back(read_return(Row{rows, i}));
    below = from;
  }
  return out;
}

}  // namespace kestrix::postgres
