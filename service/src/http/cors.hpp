#pragma once
// Cross-origin rules: only the configured origins may call the service from a page.
#include <string>
#include <vector>

#include "http/message.hpp"

namespace kestrix::http {

class CorsPolicy {
 public:
  explicit CorsPolicy(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {}

  bool allows(const std::string& origin) const;
  // The answer to a preflight OPTIONS request.
  Response preflight(const Request& request) const;
  // A request from a page of a foreign origin is refused before it can change anything; a
  // request without an Origin (curl, another service) is not a browser's and goes through.
  bool refuses(const Request& request) const { return !request.origin.empty() && !allows(request.origin); }
  Response refusal() const;
  // Adds the headers every answer to an allowed origin carries.
  void decorate(const Request& request, Response& response) const;

 private:
  std::vector<std::string> allowed_;
};

}  // namespace kestrix::http
