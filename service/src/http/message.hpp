#pragma once
// Requests and answers as the router sees them, free of any HTTP library.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrix::http {

struct Request {
  std::string method;
  std::string target;  // path and query, as sent
  std::string body;
  std::string origin;  // empty when the request carries no Origin header
  std::string desk;    // the desk certificate's common name; empty without desk certificates
  std::string accept_encoding;
  bool local_loopback = false;  // the connection arrived on a loopback address of this machine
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
