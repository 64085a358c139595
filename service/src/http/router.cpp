/*
 * Matches a request's method and slash-separated path against routes kept in the order they were
 * added, and calls the first route whose segments and method both fit. Patterns and request paths
 * are cut into segments by the same splitter, so add, route_of and handle agree on what a segment
 * is. The handler gets a Call with the decoded "{}" segments in order, the decoded query map, the
 * body and the caller. Its Reply becomes a JSON Response carrying the route's template name.
 */
#include "http/router.hpp"

#include "http/errors.hpp"

namespace kestrix::http {

namespace {

// Skips the first character, which callers have checked is '/', and keeps empty segments: "/"
// gives one empty segment, and "/a//b/" gives "a", "", "b", "".
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t start = 1;
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    out.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A pair without '=' gets an empty value, empty pairs from "&&" are skipped, and a repeated key
// keeps its last value.
std::map<std::string, std::string> parse_query(std::string_view q) {
  std::map<std::string, std::string> out;
  while (!q.empty()) {
    const auto amp = q.find('&');
    const auto pair = q.substr(0, amp);
    if (!pair.empty()) {
      const auto eq = pair.find('=');
      auto key = percent_decode(pair.substr(0, eq), true);
      out[std::move(key)] = eq == std::string_view::npos ? std::string() : percent_decode(pair.substr(eq + 1), true);
    }
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return out;
}

Response json_response(int status, std::string body, BodyWriter stream = {}) {
  return Response{status, std::move(body), {}, std::move(stream), {}, {}};
}

}  // namespace

std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // An escape needs two more characters after the '%'. In "a%2" the '%' sits at index 1, and 1
      // + 2 = 3 is not below the size 3, so the escape is refused.
      if (i + 2 >= text.size()) throw InputError("Malformed percent-encoding in the request target");
      const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
      if (hi < 0 || lo < 0) throw InputError("Malformed percent-encoding in the request target");
      // Decoding happens after the path is split, so "%2F" yields a '/' inside one parameter
      // rather than starting a new segment.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

void Router::add(std::string_view method, std::string_view pattern, Handler handler) {
  Route r{std::string(method), {}, std::move(handler), {}};
  for (auto s : split_path(pattern)) {
    r.segments.emplace_back(s);
    r.name += '/';
    r.name += s == "{}" ? "{key}" : s;
  }
  routes_.push_back(std::move(r));
}

bool Router::matches(const Route& route, const std::vector<std::string_view>& segments) const {
  if (route.segments.size() != segments.size()) return false;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    // A "{}" segment accepts any non-empty text, and every other segment must be equal to the
    // request's segment. The counts were already checked to be equal, so indexing both vectors
    // stays in range.
    if (route.segments[i] == "{}" ? segments[i].empty() : route.segments[i] != segments[i]) return false;
  }
  return true;
}

std::string_view Router::route_of(std::string_view target) const {
  const auto path = target.substr(0, target.find('?'));
  if (path.empty() || path[0] != '/') return UNMATCHED_ROUTE;
  const auto segments = split_path(path);
  for (const auto& route : routes_)
    if (matches(route, segments)) return route.name;
  return UNMATCHED_ROUTE;
}

Response Router::handle(const Request& request) const {
  const std::string_view target = request.target;
  const auto qpos = target.find('?');
  const auto path = target.substr(0, qpos);
  try {
    if (path.empty() || path[0] != '/') throw InputError("Malformed request target");
    if (request.health_check_only && (request.method != "GET" || path != "/ravix/health"))
      return json_response(403, error_body("The health-check certificate may ask for GET /ravix/health only"));
    const auto segments = split_path(path);
    bool path_known = false;
    for (const auto& route : routes_) {
      if (!matches(route, segments)) continue;
      path_known = true;
      // A path that matches some route under another method is remembered, so the final answer is
      // 405 rather than 404.
      if (route.method != request.method) continue;
      Call call;
      for (std::size_t i = 0; i < segments.size(); ++i)
        if (route.segments[i] == "{}") call.params.push_back(percent_decode(segments[i], false));
      if (qpos != std::string_view::npos) call.query = parse_query(target.substr(qpos + 1));
      call.body = request.body;
      call.caller = request.caller;
      call.local_loopback = request.local_loopback;
      call.now = now_millis();
      Reply reply = route.handler(call);
      Response out = json_response(reply.status, std::move(reply.body), std::move(reply.stream));
      out.content_type = std::move(reply.content_type);
      out.route = route.name;
      return out;
    }
    if (path_known) return json_response(405, error_body("Method " + request.method + " is not allowed here"));
    return json_response(404, error_body("No such endpoint"));
  } catch (...) {
    auto failure = answer_to_failure(std::current_exception());
    return json_response(failure.status, std::move(failure.body));
  }
}

}  // namespace kestrix::http
