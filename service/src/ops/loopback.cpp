#include "ops/loopback.hpp"

#include <arpa/inet.h>

#include <array>
#include <string>

namespace kestrix::ops {

bool is_loopback_address(std::string_view local_address) {
  const std::string text(local_address);
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return bytes[0] == 127;  // 127.0.0.0/8
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return false;
  bool zero_head = true;
  for (int i = 0; i < 10; ++i) zero_head = zero_head && bytes[static_cast<std::size_t>(i)] == 0;
  if (!zero_head) return false;
  // An IPv4 connection on a dual-stack socket: ::ffff:a.b.c.d.
  if (bytes[10] == 0xff && bytes[11] == 0xff) return bytes[12] == 127;
  // ::1 only; "::" (unspecified) is never the local end of a connection.
  for (int i = 10; i < 15; ++i)
    if (bytes[static_cast<std::size_t>(i)] != 0) return false;
  return bytes[15] == 1;
}

}  // namespace kestrix::ops
