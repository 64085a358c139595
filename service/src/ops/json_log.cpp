#include "ops/json_log.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <random>

#include "domain/clock.hpp"

namespace kestrix::ops {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Texts that come from outside (a desk certificate's name) are cut short: a log line stays
// one small line whatever a certificate holds.
constexpr std::size_t TEXT_LIMIT = 200;

void text(Writer& w, std::string_view s) {
  s = s.substr(0, TEXT_LIMIT);
  w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

const char* level_name(Level level) {
  switch (level) {
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    default: return "info";
  }
}

void start_line(Writer& w, std::int64_t unix_ms, Level level, std::string_view msg) {
  w.StartObject();
  w.Key("time");
  const auto stamp = iso_utc(unix_ms);
  w.String(stamp.c_str(), static_cast<rapidjson::SizeType>(stamp.size()));
  w.Key("level");
  w.String(level_name(level));
  w.Key("msg");
  text(w, msg);
}

std::string finish_line(rapidjson::StringBuffer& buf, Writer& w) {
  w.EndObject();
  std::string out(buf.GetString(), buf.GetSize());
  out += '\n';
  return out;
}

// The lock only keeps two lines that do not fit one pipe write (over 4 KiB, which ours never
// reach) from interleaving; the formatting happened before it.
std::mutex write_mutex;

void write_line(const std::string& line) {
  std::lock_guard lock(write_mutex);
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to log to: the service carries on
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string format_event(std::int64_t unix_ms, Level level, std::string_view msg,
                         std::initializer_list<LogField> fields) {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  start_line(w, unix_ms, level, msg);
  for (const auto& f : fields) {
    w.Key(f.key.data(), static_cast<rapidjson::SizeType>(f.key.size()));
    if (const auto* s = std::get_if<std::string_view>(&f.value))
      text(w, *s);
    else if (const auto* i = std::get_if<std::int64_t>(&f.value))
      w.Int64(*i);
    else
      w.Double(std::get<double>(f.value));
  }
  return finish_line(buf, w);
}

std::string format_request(std::int64_t unix_ms, const RequestLine& line) {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  start_line(w, unix_ms, Level::Info, "request");
  w.Key("requestId");
  text(w, line.request_id);
  w.Key("method");
  text(w, line.method);
  w.Key("route");
  text(w, line.route);
  w.Key("status");
  w.Int(line.status);
  w.Key("durationMs");
  // Microseconds are plenty; more digits only lengthen the line.
  w.Double(static_cast<double>(static_cast<std::int64_t>(line.duration_ms * 1000.0 + 0.5)) / 1000.0);
  w.Key("desk");
  if (line.desk.empty())
    w.Null();
  else
    text(w, line.desk);
  if (!line.peer.empty()) {
    w.Key("peer");
    text(w, line.peer);
  }
  return finish_line(buf, w);
}

void log_event(Level level, std::string_view msg, std::initializer_list<LogField> fields) {
  write_line(format_event(now_millis(), level, msg, fields));
}

void log_request(const RequestLine& line) { write_line(format_request(now_millis(), line)); }

std::string new_request_id() {
  // One generator per thread: no lock, and ids from different threads do not repeat.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char digits[] = "0123456789abcdef";
  std::uint64_t n = generator();
  std::string id(16, '0');
  for (int i = 15; i >= 0; --i, n >>= 4) id[static_cast<std::size_t>(i)] = digits[n & 0xf];
  return id;
}

}  // namespace kestrix::ops
