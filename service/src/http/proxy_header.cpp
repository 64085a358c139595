#include "http/proxy_header.hpp"

#include <arpa/inet.h>

#include <algorithm>

namespace kestrix::http {

namespace {

// Headers carry addresses and a few optional fields; anything longer is not a balancer's.
constexpr std::size_t LONGEST_HEADER = 536;

std::uint16_t be16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]));
}

ProxyHeader bad(std::string why) {
  ProxyHeader h;
  h.verdict = ProxyHeader::Verdict::Bad;
  h.why = std::move(why);
  return h;
}

std::string address_text(int family, const char* bytes) {
  char text[INET6_ADDRSTRLEN] = {};
  return inet_ntop(family, bytes, text, sizeof text) ? std::string(text) : std::string();
}

}  // namespace

ProxyHeader parse_proxy_header(std::string_view b) {
  const std::size_t have_signature = std::min(b.size(), PROXY_V2_SIGNATURE.size());
  if (b.substr(0, have_signature) != PROXY_V2_SIGNATURE.substr(0, have_signature))
    return bad("the connection does not start with a PROXY protocol version 2 header");
  if (b.size() < PROXY_V2_FIXED) return ProxyHeader{ProxyHeader::Verdict::NeedMore, PROXY_V2_FIXED, {}, 0, {}};
  const auto version_command = static_cast<unsigned char>(b[12]);
  if ((version_command >> 4) != 2) return bad("a PROXY header of an unknown version");
  const std::size_t length = PROXY_V2_FIXED + be16(b, 14);
  if (length > LONGEST_HEADER) return bad("a PROXY header longer than any balancer sends");
  if (b.size() < length) return ProxyHeader{ProxyHeader::Verdict::NeedMore, length, {}, 0, {}};

  ProxyHeader h;
  h.length = length;
  const unsigned command = version_command & 0x0f;
  if (command == 0) {
    h.verdict = ProxyHeader::Verdict::Local;
    return h;
  }
  if (command != 1) return bad("a PROXY header with an unknown command");
  const auto family = static_cast<unsigned char>(b[13]);
  const auto body = b.substr(PROXY_V2_FIXED, length - PROXY_V2_FIXED);
  // TCP over IPv4 (0x11) or IPv6 (0x21): source address, destination address, then the ports.
  if (family == 0x11 && body.size() >= 12) {
    h.source = address_text(AF_INET, body.data());
    h.source_port = be16(body, 8);
  } else if (family == 0x21 && body.size() >= 36) {
    h.source = address_text(AF_INET6, body.data());
    h.source_port = be16(body, 32);
  } else {
    return bad("a PROXY header for a connection that is not TCP over IPv4 or IPv6");
  }
  if (h.source.empty()) return bad("a PROXY header with an unreadable address");
  h.verdict = ProxyHeader::Verdict::Proxied;
  return h;
}

bool looks_like_proxy_header(std::string_view first) {
  if (first.empty()) return false;
  // No TLS handshake and no HTTP request begins with these bytes (the NUL among them rules out
  // the stray line ends a request may start with).
  constexpr std::size_t enough = 6;
  const std::size_t n = std::min(first.size(), PROXY_V2_SIGNATURE.size());
  if (n >= enough && first.substr(0, n) == PROXY_V2_SIGNATURE.substr(0, n)) return true;
  constexpr std::string_view v1 = "PROXY ";
  return first.size() >= v1.size() && first.substr(0, v1.size()) == v1;
}

}  // namespace kestrix::http
