#pragma once
// The PROXY protocol (version 2) header that a load balancer puts in front of a connection it
// passes on, naming the client it came from. Plain bytes in, a verdict out: no networking here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrix::http {

// The fixed start of every version 2 header, and the length of its fixed part (signature,
// version and command, family, length of the rest).
inline constexpr std::string_view PROXY_V2_SIGNATURE{"\r\n\r\n\0\r\nQUIT\n", 12};
inline constexpr std::size_t PROXY_V2_FIXED = 16;

struct ProxyHeader {
  enum class Verdict { NeedMore, Bad, Proxied, Local };
  Verdict verdict = Verdict::NeedMore;
  std::size_t length = 0;  // the whole header, once known (NeedMore: the bytes wanted in all)
  std::string source;      // the client's address (Proxied only): "192.0.2.7" or "2001:db8::7"
  std::uint16_t source_port = 0;
  std::string why;  // for Bad: what is wrong, for the log
};

// Reads a header from the first bytes of a connection. NeedMore asks for `length` bytes in all.
// Proxied: the balancer passes on a client. Local: the balancer speaks for itself (its health
// checks); the connection's own addresses stand.
ProxyHeader parse_proxy_header(std::string_view bytes);

// True when the first bytes of a connection look like any PROXY header (version 1 or 2): what a
// connection from an address that is not a known balancer must never send.
bool looks_like_proxy_header(std::string_view first_bytes);

}  // namespace kestrix::http
