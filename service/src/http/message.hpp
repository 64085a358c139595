#pragma once
// Requests and answers as the router sees them, free of any HTTP library.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/caller.hpp"

namespace kestrix::http {

struct Request {
  std::string method;
  std::string target;  // path and query, as sent
  std::string body;
  std::string origin;  // empty when the request carries no Origin header
  Caller caller;       // the desk and its address; the desk is empty without desk certificates
  std::string accept_encoding;
  // The connection arrived directly (no balancer) on a loopback address that asks no desk
  // certificate.
  bool local_loopback = false;
  // The connection showed the balancer's health-check certificate: /ravix/health only.
  bool health_check_only = false;
};

// Takes a body written out piece by piece. `write` answers false once the client is gone: the
// writer then stops, so an abandoned answer frees its database reader at once.
class BodySink {
 public:
  virtual ~BodySink() = default;
  virtual bool write(std::string_view bytes) = 0;
};

// Writes a whole body into the sink, on a thread of its own; throws when it cannot finish (the
// answer then ends cut short, which the client sees as a failed transfer).
using BodyWriter = std::function<void(BodySink&)>;

struct Response {
  int status = 200;
  std::string body;  // JSON, or empty for a preflight
  std::vector<std::pair<std::string, std::string>> headers;
  BodyWriter stream{};  // set instead of `body` for answers too large to hold in memory
  std::string content_type{};  // empty: JSON
  std::string_view route{};    // the matched route's template ("/ravix/returns/{key}"), for logs and metrics
};

}  // namespace kestrix::http
