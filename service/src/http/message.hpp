#pragma once
// Requests and answers as the router sees them, free of any HTTP library.
#include <string>
#include <utility>
#include <vector>

namespace kestrix::http {

struct Request {
  std::string method;
  std::string target;  // path and query, as sent
  std::string body;
  std::string origin;  // empty when the request carries no Origin header
  std::string desk;    // the desk certificate's common name; empty without desk certificates
};

struct Response {
  int status = 200;
  std::string body;  // JSON, or empty for a preflight
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace kestrix::http
