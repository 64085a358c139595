#pragma once
// Matches method and path to a handler. Patterns are written with "{}" for one path segment,
// which reaches the handler percent-decoded (so "%2F" stays inside its segment).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "domain/clock.hpp"
#include "http/message.hpp"

namespace kestrix::http {

struct Call {
  std::vector<std::string> params;
  std::map<std::string, std::string> query;
  std::string_view body;
  Millis now = 0;
  std::string desk;  // who is calling, from the connection's desk certificate; may be empty
};

struct Reply {
  int status = 200;
  std::string body;
  BodyWriter stream{};  // a 200 whose JSON is written out as it is read, in place of `body`
};

using Handler = std::function<Reply(const Call&)>;

class Router {
 public:
  void add(std::string_view method, std::string_view pattern, Handler handler);
  // Never throws: every failure becomes a JSON error answer.
  Response handle(const Request& request) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
  };
  std::vector<Route> routes_;
};

// Percent-decoding; `plus_is_space` for query strings. Throws InputError on a broken escape.
std::string percent_decode(std::string_view text, bool plus_is_space);

}  // namespace kestrix::http
