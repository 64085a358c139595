#pragma once
// The service's figures for monitoring, in the Prometheus text format: requests by route
// template and status, a latency histogram per route, database errors, open and refused
// connections, and the time of the last successful write. One process-wide set, recorded from
// the server and the store; the recording is lock-light and can be switched off.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kestrix::ops {

// What the connection table knows, read when the figures are asked for.
struct ConnectionCounts {
  std::size_t open = 0;
  std::size_t shed = 0;     // idle or half-sent connections closed to make room
  std::size_t refused = 0;  // turned away: every place was answering a request
};

class Metrics {
 public:
  Metrics();
  ~Metrics();
  Metrics(const Metrics&) = delete;
  Metrics& operator=(const Metrics&) = delete;

  // Off: every record call returns at once (and the service does not serve the figures).
  void set_enabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  void request_done(std::string_view route, int status, double seconds);
  void database_error();
  void write_committed(std::int64_t unix_ms);
  void handshake_refused();
  // When a credential of the service ("certificate", "revocation_list") expires, in seconds
  // since the epoch, and whether that is within the warning period.
  void credential_expiry(std::string_view credential, std::int64_t expires_unix, bool expiring_soon);
  // The connection table to read counts from; an empty function when it is gone.
  void watch_connections(std::function<ConnectionCounts()> counts);

  // The text exposition of every figure now.
  std::string exposition();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool enabled_ = true;
};

Metrics& metrics();

inline constexpr const char* METRICS_CONTENT_TYPE = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace kestrix::ops
