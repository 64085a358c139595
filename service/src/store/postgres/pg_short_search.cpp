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

// Each field on its own, so a text never matches across two. The "C" collation folds ASCII
// letters only, as SQLite's lower() does, and spares the locale's case mapping of every text.
const std::string SLICE_QUERY =
    RETURN_SELECT + "WHERE id > $3 AND id <= $4 AND NOT deleted AND (rma_number COLLATE \"C\" ILIKE $1"
    " OR order_id COLLATE \"C\" ILIKE $1 OR customer_name COLLATE \"C\" ILIKE $1"
    " OR customer_email COLLATE \"C\" ILIKE $1 OR return_tracking_number COLLATE \"C\" ILIKE $1)"
    " ORDER BY id DESC LIMIT $2";

}  // namespace

std::vector<ReturnRecord> search_newest_first(Connection& db, const std::string& pattern, int limit) {
  std::vector<ReturnRecord> out;
  if (limit <= 0) return out;
  std::int64_t below = db.query("SELECT coalesce(max(id), 0) FROM returns").integer(0, 0);
  for (std::int64_t span = FIRST_SLICE_IDS; below > 0 && static_cast<int>(out.size()) < limit;
       span = std::min(span * SLICE_GROWTH, LAST_SLICE_IDS)) {
    const std::int64_t from = std::max<std::int64_t>(below - span, 0);
    const int wanted = limit - static_cast<int>(out.size());
    const auto rows = db.query(SLICE_QUERY, pattern, wanted, from, below);
    for (int i = 0; i < rows.size(); ++i) out.push_back(read_return(Row{rows, i}));
    below = from;
  }
  return out;
}

}  // namespace kestrix::postgres
