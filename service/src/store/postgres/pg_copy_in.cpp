// Bulk loading through COPY: one statement streams any number of rows, where INSERTs would cost
// a round trip and a parse per batch.
#include "store/postgres/pg_connection.hpp"

namespace kestrix::postgres {

void Connection::copy_in(std::string_view copy_sql, const std::function<bool(std::string& buffer)>& fill) {
  if (!healthy()) fail_link("lost the database connection");
  collect_deferred();
  // Started in one blocking step: a COPY's first answer is a state that the waiting of run()
  // would ask for again and again. Loads run with long deadlines, where blocking costs nothing.
  const std::string text(copy_sql);
  PGresult* started = PQexec(conn_, text.c_str());
  if (!started) fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
  if (PQresultStatus(started) != PGRES_COPY_IN) {
    checked(started);  // throws the server's reason
    fail_link("the database did not start the copy " + std::string(copy_sql.substr(0, 40)));
  }
  PQclear(started);
  auto send = [&](const std::string& data) {
    if (!data.empty() && PQputCopyData(conn_, data.data(), static_cast<int>(data.size())) != 1)
      fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
  };
  std::string buffer;
  try {
    for (bool more = true; more;) {
      buffer.clear();
      more = fill(buffer);
      send(buffer);
    }
  } catch (...) {
    // The server drops every row of the failed COPY; its error result is expected, not news.
    if (healthy() && PQputCopyEnd(conn_, "the rows could not be read") == 1) PQclear(wait_for_result(copy_sql));
    throw;
  }
  if (PQputCopyEnd(conn_, nullptr) != 1)
    fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
  checked(wait_for_result(copy_sql));
}

}  // namespace kestrix::postgres
