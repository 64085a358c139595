// Origins and the cross-origin rules: an input is "ORIGIN\nMETHOD". Only an allowed origin,
// byte for byte, may be named back in Access-Control-Allow-Origin, and any other origin that
// is sent is refused before the request reaches a handler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "service_fixture.hpp"

namespace {

// Prints the reason and the origin's length and text to stderr, then aborts so the fuzzer keeps
// the input as a crash.
[[noreturn]] void fail(const char* what, const std::string& origin) {
  std::fprintf(stderr, "CORS: %s (origin of %zu bytes: %s)\n", what, origin.size(), origin.c_str());
  std::abort();
}

// Returns the header's value, or an empty string when there is none, so callers can compare it
// with an empty expectation; the name must match exactly, and a second copy aborts.
std::string allow_origin(const kestrix::http::Response& r) {
  std::string value;
  int count = 0;
  for (const auto& [name, v] : r.headers)
    if (name == "Access-Control-Allow-Origin") value = v, ++count;
  if (count > 1) fail("Access-Control-Allow-Origin sent twice", value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  kestrix::http::Request request;
  request.origin = std::string(input.substr(0, newline));
  request.method = newline == std::string_view::npos ? "GET" : std::string(input.substr(newline + 1));
  request.target = "/ravix/health";

  const auto& cors = kestrix::fuzz::ServiceFixture::get().cors();
  // These are the two origins the fixture gives its CorsPolicy, compared byte for byte.
  const bool allowed = request.origin == "kestrix://localhost" || request.origin == "https://desk.example:8443";
  if (cors.allows(request.origin) != allowed) fail("allows() disagrees with the configured list", request.origin);
  // An empty origin stands for a request that sent none, and it must not be refused.
  if (cors.refuses(request) != (!allowed && !request.origin.empty())) fail("refuses() is wrong", request.origin);

  const auto preflight = cors.preflight(request);
  if (allowed != (preflight.status == 204)) fail("preflight status is wrong", request.origin);
  if (allow_origin(preflight) != (allowed ? request.origin : "")) fail("preflight names the wrong origin", request.origin);

  // The answer starts with no headers, so any Allow-Origin header found afterwards was added by
  // decorate().
  kestrix::http::Response answer{200, "{}", {}, {}};
  cors.decorate(request, answer);
  if (allow_origin(answer) != (allowed ? request.origin : "")) fail("an answer names the wrong origin", request.origin);
  if (cors.refusal().status != 403) fail("the refusal is not 403", request.origin);
  return 0;
}
