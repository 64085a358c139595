/*
 * Decides whether a Host header value names the address and port a request arrived on. It splits
 * off a bracketed IPv6 name and any port, refuses a port other than ours, then accepts the address
 * text itself or, for a loopback address, "localhost" in any letter case.
 */
#include "http/host_check.hpp"

#include <algorithm>
#include <cctype>

#include "ops/loopback.hpp"

namespace kestrix::http {

namespace {

// Lengths must match before any bytes are compared.
bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool host_names_address(std::string_view host, const std::string& address, unsigned short port) {
  // Split "name:port", "[v6]:port", "name" and "[v6]".
  std::string_view name = host;
  std::string_view port_text;
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    // An unclosed "[" names nothing, so the request is refused.
    if (close == std::string_view::npos) return false;
    name = host.substr(1, close - 1);
    const auto rest = host.substr(close + 1);
    if (!rest.empty()) {
      // After "]" only ":port" may follow, so "[::1]x" is refused.
      if (rest.front() != ':') return false;
      port_text = rest.substr(1);
    }
  } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    port_text = host.substr(colon + 1);
  }
  // The name is what tells a rebinding page apart; a port, when given, must be ours too.
  if (!port_text.empty() && port_text != std::to_string(port)) return false;
  if (name == address) return true;
  return ops::is_loopback_address(address) && same_text_ignoring_case(name, "localhost");
}

}  // namespace kestrix::http
