#pragma once
// Matches method and path to a handler. Patterns are written with "{}" for one path segment,
// which reaches the handler percent-decoded (so "%2F" stays inside its segment).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "domain/caller.hpp"
#include "domain/clock.hpp"
#include "http/message.hpp"

namespace kestrix::http {

struct Call {
  std::vector<std::string> params;
  std::map<std::string, std::string> query;
  std::string_view body;
  Millis now = 0;
  Caller caller;  // who is calling, from the connection and its desk certificate; may be empty
  // The connection arrived directly (no balancer) on a loopback address of this machine that
  // asks no desk certificate: only a local program can have made it.
  bool local_loopback = false;
};

struct Reply {
  int status = 200;
  std::string body;
  BodyWriter stream{};  // a 200 whose JSON is written out as it is read, in place of `body`
  std::string content_type{};  // empty: JSON
};

using Handler = std::function<Reply(const Call&)>;

class Router {
 public:
  void add(std::string_view method, std::string_view pattern, Handler handler);
  // Never throws: every failure becomes a JSON error answer.
  Response handle(const Request& request) const;
  // The template of the route a target's path matches, whatever the method ("/ravix/returns/{key}"),
  // or UNMATCHED_ROUTE: logs and metrics name routes, never paths that carry keys.
  std::string_view route_of(std::string_view target) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
    std::string name;  // the pattern with each "{}" shown as "{key}"
  };
  bool matches(const Route& route, const std::vector<std::string_view>& segments) const;
  std::vector<Route> routes_;
};

inline constexpr std::string_view UNMATCHED_ROUTE = "unmatched";

// Percent-decoding; `plus_is_space` for query strings. Throws InputError on a broken escape.
std::string percent_decode(std::string_view text, bool plus_is_space);

}  // namespace kestrix::http
