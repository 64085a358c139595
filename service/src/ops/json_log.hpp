#pragma once
// The service's log: one JSON object per line on standard error, for start-up, shutdown,
// failures and every request alike, so an operator (or journald) can search one format.
// A line is formatted without any lock and written with one write() call, so lines from many
// threads never interleave and never wait on each other's formatting.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrix::ops {

enum class Level { Info, Warning, Error };

// A field of a log line: a key and a text, an integer or a number.
struct LogField {
  std::string_view key;
  std::variant<std::string_view, std::int64_t, double> value;
};

// One finished request. Only what identifies the request and its outcome: never a body, a
// query string or anything a customer typed (the route is the template, not the path).
struct RequestLine {
  std::string_view request_id;
  std::string_view method;
  std::string_view route;
  int status = 0;
  double duration_ms = 0;
  std::string_view desk;  // empty when the connection showed no desk certificate
  std::string_view peer = {};  // the client's address (the desk's, also behind a balancer)
};

// The JSON text of a line (ending in '\n'), stamped with the time `unix_ms`.
std::string format_event(std::int64_t unix_ms, Level level, std::string_view msg,
                         std::initializer_list<LogField> fields = {});
std::string format_request(std::int64_t unix_ms, const RequestLine& line);

void log_event(Level level, std::string_view msg, std::initializer_list<LogField> fields = {});
inline void log_info(std::string_view msg, std::initializer_list<LogField> fields = {}) {
  log_event(Level::Info, msg, fields);
}
inline void log_warning(std::string_view msg, std::initializer_list<LogField> fields = {}) {
  log_event(Level::Warning, msg, fields);
}
inline void log_error(std::string_view msg, std::initializer_list<LogField> fields = {}) {
  log_event(Level::Error, msg, fields);
}
void log_request(const RequestLine& line);

// A fresh request id: 16 hexadecimal digits, random per request.
std::string new_request_id();

}  // namespace kestrix::ops
