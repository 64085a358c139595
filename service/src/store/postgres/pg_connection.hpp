#pragma once
// One libpq connection. Every value reaches SQL as a parameter, sent as text; every wait on the
// server has a deadline, so an unreachable server costs a request seconds, never a thread.
#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/store.hpp"

namespace kestrix::postgres {

// A failure the same transaction may succeed at when run again from its start: a serialization
// failure or a deadlock another transaction lost to us.
struct RetryableError : StoreError {
  using StoreError::StoreError;
};

using Param = std::optional<std::string>;

inline Param param(std::nullopt_t) { return std::nullopt; }
inline Param param(std::string_view v) { return std::string(v); }
inline Param param(const std::string& v) { return v; }
inline Param param(const char* v) { return std::string(v); }
inline Param param(bool v) { return std::string(v ? "true" : "false"); }
inline Param param(std::int64_t v) { return std::to_string(v); }
inline Param param(int v) { return std::to_string(v); }
template <codes::Coded Code>
Param param(Code v) {
  return std::string(codes::name(v));
}
template <class T>
Param param(const std::optional<T>& v) {
  return v ? param(*v) : std::nullopt;
}

class Rows {
 public:
  explicit Rows(PGresult* r) : r_(r, &PQclear) {}
  int size() const { return PQntuples(r_.get()); }
  bool is_null(int row, int col) const { return PQgetisnull(r_.get(), row, col) != 0; }
  std::string_view text_view(int row, int col) const {
    return {PQgetvalue(r_.get(), row, col), static_cast<std::size_t>(PQgetlength(r_.get(), row, col))};
  }
  std::string text(int row, int col) const { return std::string(text_view(row, col)); }
  std::int64_t integer(int row, int col) const;
  bool boolean(int row, int col) const { return text_view(row, col) == "t"; }
  std::optional<std::string> optional_text(int row, int col) const {
    return is_null(row, col) ? std::nullopt : std::optional<std::string>(text(row, col));
  }
  std::optional<std::int64_t> optional_integer(int row, int col) const {
    return is_null(row, col) ? std::nullopt : std::optional<std::int64_t>(integer(row, col));
  }
  // Rows changed by an INSERT, UPDATE or DELETE.
  int affected() const;

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> r_;
};

// One row by one: the value of a row, column pair, for the record readers.
struct Row {
  const Rows& rows;
  int index;
  std::string text(int col) const { return rows.text(index, col); }
  std::string_view text_view(int col) const { return rows.text_view(index, col); }
  std::optional<std::string_view> optional_text_view(int col) const {
    if (is_null(col)) return std::nullopt;
    return text_view(col);
  }
  std::int64_t integer(int col) const { return rows.integer(index, col); }
  bool boolean(int col) const { return rows.boolean(index, col); }
  bool is_null(int col) const { return rows.is_null(index, col); }
  std::optional<std::string> optional_text(int col) const { return rows.optional_text(index, col); }
  std::optional<std::int64_t> optional_integer(int col) const { return rows.optional_integer(index, col); }
};

struct ConnectSettings {
  std::string url;  // as given; holds the password when the URL does
  // A server that stopped answering costs a request about this long (connecting is bounded
  // by connect_timeout, 2 s, likewise).
  std::chrono::milliseconds query_deadline{2000};
};

class Connection {
 public:
  // Throws StoreUnavailable (with the password scrubbed from the message) when the server cannot
  // be reached or refuses the login.
  explicit Connection(const ConnectSettings& settings);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  template <class... Args>
  Rows query(std::string_view sql, const Args&... args) {
    return run(sql, {param(args)...});
  }
  Rows run(std::string_view sql, const std::vector<Param>& params);
  // As run(), for a statement asked for again and again: the server parses and plans it once
  // per connection and keeps it under a name. (pg_prepared.cpp)
  Rows run_prepared(const std::string& sql, const std::vector<Param>& params);
  // Several statements without parameters (schema scripts).
  void exec_script(std::string_view sql);
  // Runs `COPY … FROM STDIN` (`copy_sql`), sending what `fill` appends to its buffer (rows in
  // COPY's text format) until it answers false. A `fill` that throws ends the COPY as failed,
  // so the statement leaves no row behind, and the exception goes on. (pg_copy_in.cpp)
  void copy_in(std::string_view copy_sql, const std::function<bool(std::string& buffer)>& fill);

  // False once the link to the server broke; such a connection is thrown away, not reused.
  bool healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK && !broken_; }
  // A deferred COMMIT in flight ends the transaction: the connection is as good as idle.
  bool in_transaction() const { return conn_ && !deferred_ && PQtransactionStatus(conn_) != PQTRANS_IDLE; }
  // Sends `sql` (the COMMIT that ends a read) without waiting for its answer, which the next
  // statement on this connection collects first: the desk's answer need not wait for it.
  void send_deferred(std::string_view sql);
  void set_deadline(std::chrono::milliseconds d) { deadline_ = d; }
  // Marks the connection unfit for reuse and throws StoreUnavailable with `why`.
  [[noreturn]] void give_up(const std::string& why) { fail_link(why); }

 private:
  PGresult* wait_for_result(std::string_view sql);
  // Takes the answer to a deferred statement, failing as that statement would have.
  void collect_deferred();
  // The rows of a result, or the failure it reports as the fitting StoreError.
  Rows checked(PGresult* result);
  [[noreturn]] void fail_link(const std::string& what);

  PGconn* conn_ = nullptr;
  std::chrono::milliseconds deadline_;
  std::vector<std::string> secrets_;
  std::unordered_map<std::string, std::string> prepared_;  // statement text → its name on the server
  bool broken_ = false;
  bool deferred_ = false;
};

// The URL fit for messages: user, host, port and database, never the password.
std::string describe_url(const std::string& url);
// `text` with every occurrence of the URL's password (as written and decoded) replaced.
std::string scrub(std::string text, const std::vector<std::string>& secrets);
std::vector<std::string> secrets_of(const std::string& url);

}  // namespace kestrix::postgres
