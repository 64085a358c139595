// Statements prepared once per connection: the statistics are asked for many times a second,
// and their parse and plan cost the server more than running them.
#include "store/postgres/pg_connection.hpp"

namespace kestrix::postgres {

Rows Connection::run_prepared(const std::string& sql, const std::vector<Param>& params) {
  if (!healthy()) fail_link("lost the database connection");
  collect_deferred();
  auto found = prepared_.find(sql);
  if (found == prepared_.end()) {
    const std::string name = "kestrix_" + std::to_string(prepared_.size() + 1);
    if (!PQsendPrepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr))
      fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
    checked(wait_for_result(sql));
    found = prepared_.emplace(sql, name).first;
  }
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  if (!PQsendQueryPrepared(conn_, found->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                           nullptr, 0))
    fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
  return checked(wait_for_result(sql));
}

}  // namespace kestrix::postgres
