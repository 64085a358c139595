/*
 * Answers cross-origin requests by matching the Origin header exactly against allowed_. preflight
 * gives a 204 with the allowed methods and headers, or refusal's 403. decorate adds the origin
 * headers to answers for an allowed origin and leaves other answers untouched.
 */
#include "http/cors.hpp"

#include <algorithm>

#include "http/errors.hpp"

namespace kestrix::http {

bool CorsPolicy::allows(const std::string& origin) const {
  return std::find(allowed_.begin(), allowed_.end(), origin) != allowed_.end();
}

Response CorsPolicy::preflight(const Request& request) const {
  if (!allows(request.origin)) return refusal();
  Response r{204, "", {}, {}, {}, {}};
  r.headers = {{"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS"},
               {"Access-Control-Allow-Headers", "Content-Type"},
               {"Access-Control-Max-Age", "600"}};
  decorate(request, r);
  return r;
}

Response CorsPolicy::refusal() const { return Response{403, error_body("Origin not allowed"), {{"Vary", "Origin"}}, {}, {}, {}}; }

void CorsPolicy::decorate(const Request& request, Response& response) const {
  // An empty origin is never matched, even if the list holds one.
  if (request.origin.empty() || !allows(request.origin)) return;
  response.headers.emplace_back("Access-Control-Allow-Origin", request.origin);
  response.headers.emplace_back("Vary", "Origin");
}

}  // namespace kestrix::http
