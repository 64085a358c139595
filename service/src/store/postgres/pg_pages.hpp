#pragma once
// Long reads (the streamed lists, the refunds export) through a cursor, a page at a time.
#include <string>
#include <vector>

#include "store/postgres/pg_connection.hpp"

namespace kestrix::postgres {

// Rows fetched at a time: a few hundred kilobytes of text.
constexpr int PAGE_ROWS = 500;

// Reads the rows of `sql` through a cursor of the read's transaction, `page_rows` at a time, and
// gives each to `visit` until it answers false. Memory stays at one page and each FETCH is one
// short statement (the lists' orders are those of an index), whatever the table's size; the
// transaction's snapshot keeps the pages consistent with each other.
template <class Visit>
void in_pages(Connection& db, const std::string& sql, const std::vector<Param>& params, Visit visit,
              int page_rows = PAGE_ROWS) {
  db.run("DECLARE streamed NO SCROLL CURSOR FOR " + sql, params);
  for (bool more = true; more;) {
    const auto page = db.query("FETCH " + std::to_string(page_rows) + " FROM streamed");
    for (int i = 0; i < page.size(); ++i)
      if (!visit(Row{page, i})) {
        more = false;
        break;
      }
    more = more && page.size() == page_rows;
  }
  db.exec_script("CLOSE streamed");
}

}  // namespace kestrix::postgres
