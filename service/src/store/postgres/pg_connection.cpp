/*
 * Wraps one libpq connection: it connects with bounded timeouts, sends each statement
 * asynchronously and waits for every answer under one deadline, then turns a failed result into
 * RetryableError, StoreUnavailable or StoreError. Each entry point first collects a pending
 * deferred answer, and a link failure marks the connection broken so healthy() rejects it
 * afterwards. Messages pass through scrub with the password forms that secrets_of gathers at
 * construction.
 */
#include "store/postgres/pg_connection.hpp"

#include <poll.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "store/postgres/pg_url.hpp"

namespace kestrix::postgres {

namespace {

// Decodes %XX escapes; a '%' without two hex digits after it is copied as it is, so "p%40ss"
// becomes "p@ss" while "50%" stays "50%".
std::string percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      int v = 0;
      auto [end, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
      if (ec == std::errc() && end == s.data() + i + 3) {
        out += static_cast<char>(v);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// SQLSTATEs after which the connection is of no further use. 25006 (read-only transaction) on a
// write means the server is a standby now, or was never the primary: after a failover the
// connection must be made again, to whichever server is primary.
bool link_lost(std::string_view state) {
  return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03" || state == "25006";
}

}  // namespace

std::vector<std::string> secrets_of(const std::string& url) {
  std::vector<std::string> out;
  auto add = [&](const std::string& s) {
    // An empty secret would match at every position of the text, so scrub would never finish; it
    // is left out.
    if (!s.empty()) out.push_back(s);
  };
  // As libpq reads it, so a password holding '/', '?' or '@' is found whole.
  add(parse_url(url).password);
  // As written in the URL: percent-encoded, between the user's ':' and the '@'.
  if (const auto start = url.find("://"); start != std::string::npos) {
    const auto at = url.rfind('@');
    const auto colon = url.find(':', start + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at) {
      const std::string written = url.substr(colon + 1, at - colon - 1);
      add(written);
      add(percent_decoded(written));
    }
  }
  // And as written in the query (password=…).
  if (const auto q = url.find('?'); q != std::string::npos) {
    std::string_view query(url);
    query.remove_prefix(q + 1);
    for (auto at = query.find("password="); at != std::string_view::npos; at = query.find("password=", at + 1)) {
      // Only a key that starts the query or follows '&' counts, so "xpassword=" is skipped.
      if (at != 0 && query[at - 1] != '&') continue;
      const auto end = query.find('&', at);
      const auto value = query.substr(at + 9, end == std::string_view::npos ? std::string_view::npos : end - at - 9);
      add(std::string(value));
      add(percent_decoded(value));
    }
  }
  add(file_password());
  if (const char* env = std::getenv("PGPASSWORD"); env && *env) add(env);
  return out;
}

std::string scrub(std::string text, const std::vector<std::string>& secrets) {
  for (const auto& s : secrets) {
    // The search resumes 3 past the match, just after the "***" put in its place: secret "ab" in
    // "xabab" gives "x***ab", then "x******".
    for (auto pos = text.find(s); pos != std::string::npos; pos = text.find(s, pos + 3))
      text.replace(pos, s.size(), "***");
  }
  return text;
}

std::string describe_url(const std::string& url) {
  const auto p = parse_url(url);
  const auto scheme_end = url.find("://");
  if (!p.ok) return "the database";
  // The keyword form is shown as the URL it amounts to.
  const std::string scheme = scheme_end == std::string::npos ? "postgresql" : url.substr(0, scheme_end);
  const bool v6 = p.host.find(':') != std::string::npos;
  std::string out = scheme + "://" + (p.user.empty() ? "" : p.user + "@");
  out += v6 ? "[" + p.host + "]" : p.host;
  if (!p.port.empty()) out += ":" + p.port;
  if (!p.dbname.empty()) out += "/" + p.dbname;
  return out;
}

std::int64_t Rows::integer(int row, int col) const {
  const auto v = text_view(row, col);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole text must be one decimal integer, so an empty value, which libpq gives for NULL, or
  // trailing characters throw.
  if (ec != std::errc() || end != v.data() + v.size()) throw StoreError("unexpected value in a number column");
  return n;
}

int Rows::affected() const {
  const char* n = PQcmdTuples(r_.get());
  return n && *n ? std::atoi(n) : 0;
}

Connection::Connection(const ConnectSettings& settings)
    : deadline_(settings.query_deadline), secrets_(secrets_of(settings.url)) {
  // Ours come first: what the URL itself says overrides them. The timeouts bound how long a
  // request can wait on a server that is down or cut off.
  const char* keys[] = {"connect_timeout", "keepalives",      "keepalives_idle", "keepalives_interval",
                        "keepalives_count", "tcp_user_timeout", "application_name", "client_encoding",
                        "options",          "password",        "dbname",          nullptr};
  // A password from --db-password-file; an empty one is no password, and lets libpq look in
  // PGPASSFILE or ~/.pgpass as usual.
  const std::string& password = file_password();
  // Values pair with keys by position and both lists end with nullptr. An idle link to a dead peer
  // is found after about 5 s plus 2 probes 2 s apart, about 9 s; statement_timeout of 1800 ms
  // stays under the 2000 ms default deadline, so a slow statement usually comes back as the
  // server's 57014.
  const char* values[] = {"2", "1", "5", "2", "2", "2000", "kestrix-service", "UTF8",
                          "-c statement_timeout=1800 -c idle_in_transaction_session_timeout=30000",
                          password.empty() ? nullptr : password.c_str(), settings.url.c_str(), nullptr};
  // The last argument, 1, has libpq read the dbname value, here the whole URL, as a connection
  // string.
  conn_ = PQconnectdbParams(keys, values, 1);
  if (!conn_) throw StoreUnavailable("cannot reach " + describe_url(settings.url) + ": out of memory");
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string why = PQerrorMessage(conn_);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    for (auto& c : why)
      if (c == '\n') c = ' ';
    // The destructor does not run for a constructor that throws, so the handle is freed here.
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreUnavailable(scrub("cannot reach the database " + describe_url(settings.url) + ": " + why, secrets_));
  }
}

Connection::~Connection() {
  if (conn_) PQfinish(conn_);
}

void Connection::fail_link(const std::string& what) {
  // Set before throwing, so healthy() stays false even where libpq still reports the connection as
  // OK, as after a timeout.
  broken_ = true;
  throw StoreUnavailable(scrub(what, secrets_));
}

PGresult* Connection::wait_for_result(std::string_view sql) {
  // One deadline spans sending the statement and reading all of its results, not each wait.
  const auto until = std::chrono::steady_clock::now() + deadline_;
  const int fd = PQsocket(conn_);
  auto wait = [&](short events) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) fail_link("the database did not answer in time");
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n == 0) fail_link("the database did not answer in time");
    if (n < 0 && errno != EINTR) fail_link(std::string("lost the database connection: ") + std::strerror(errno));
  };
  for (;;) {
    const int f = PQflush(conn_);
    if (f == 0) break;
    if (f < 0) fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
    wait(POLLIN | POLLOUT);
    // Input is read while waiting to write, so a server blocked on sending its replies does not
    // stall the send.
    if (!PQconsumeInput(conn_)) fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
  }
  PGresult* last = nullptr;
  for (;;) {
    while (PQisBusy(conn_)) {
      wait(POLLIN);
      if (!PQconsumeInput(conn_)) {
        if (last) PQclear(last);
        fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
      }
    }
    PGresult* r = PQgetResult(conn_);
    if (!r) break;
    // A script answers once per statement; the first failure is the one to report.
    if (last && PQresultStatus(last) == PGRES_FATAL_ERROR) {
      PQclear(r);
      continue;
    }
    // Otherwise each result replaces the previous one, so a script that succeeds answers with its
    // last statement's result.
    if (last) PQclear(last);
    last = r;
  }
  if (!last) fail_link("the database gave no answer to " + std::string(sql.substr(0, 40)));
  return last;
}

void Connection::send_deferred(std::string_view sql) {
  if (!healthy()) fail_link("lost the database connection");
  // Only one answer may be outstanding, so an earlier deferred COMMIT is collected before this one
  // is sent.
  collect_deferred();
  const std::string text(sql);
  if (!PQsendQuery(conn_, text.c_str()))
    fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
  deferred_ = true;
}

void Connection::collect_deferred() {
  if (!deferred_) return;
  // Cleared before waiting, so a failed COMMIT is reported once and not waited for again by the
  // next statement.
  deferred_ = false;
  checked(wait_for_result("a deferred COMMIT"));
}

Rows Connection::run(std::string_view sql, const std::vector<Param>& params) {
  if (!healthy()) fail_link("lost the database connection");
  collect_deferred();
  std::vector<const char*> values;
  values.reserve(params.size());
  // A nullopt parameter goes as SQL NULL; the pointers into `params` stay valid for the whole
  // call.
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  const std::string text(sql);
  if (!PQsendQueryParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                         nullptr, 0))
    fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
  return checked(wait_for_result(sql));
}

void Connection::exec_script(std::string_view sql) {
  if (!healthy()) fail_link("lost the database connection");
  collect_deferred();
  const std::string text(sql);
  if (!PQsendQuery(conn_, text.c_str()))
    fail_link(std::string("lost the database connection: ") + PQerrorMessage(conn_));
  checked(wait_for_result(sql));
}

Rows Connection::checked(PGresult* result) {
  // Rows takes the result first, so it is cleared on every path, including each throw below.
  Rows rows(result);
  const auto status = PQresultStatus(result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) return rows;
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  const std::string code = state ? state : "";
  std::string message = PQresultErrorMessage(result);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  message = scrub(message, secrets_);
  // 40001 is a serialization failure and 40P01 a deadlock; the whole transaction may be run again.
  if (code == "40001" || code == "40P01") throw RetryableError(message);
  if (link_lost(code) || PQstatus(conn_) != CONNECTION_OK) fail_link("lost the database connection: " + message);
  // A statement or lock timeout: the server is there but too busy or blocked to answer now.
  if (code == "57014" || code == "55P03") throw StoreUnavailable("the database is not answering in time: " + message);
  throw StoreError(message);
}

}  // namespace kestrix::postgres
