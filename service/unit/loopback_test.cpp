// Whether a connection's local end is a loopback address decides whether metrics are served.
#include <gtest/gtest.h>

#include "ops/loopback.hpp"

namespace kestrix::ops {

TEST(LoopbackAddress, DecidesFromTheConnectionsLocalAddress) {
  const struct {
    const char* address;
    bool loopback;
  } cases[] = {
      {"127.0.0.1", true},
      {"127.0.0.2", true},          // all of 127.0.0.0/8 is this machine
      {"127.255.255.254", true},
      {"::1", true},
      {"::ffff:127.0.0.1", true},   // IPv4 connection accepted on a dual-stack socket
      {"::ffff:127.8.9.10", true},
      {"0.0.0.0", false},           // never a connection's end; the wildcard it was accepted on
      {"::", false},
      {"192.0.2.2", false},
      {"10.0.0.1", false},
      {"128.0.0.1", false},
      {"::ffff:192.0.2.2", false},
      {"::2", false},
      {"fe80::1", false},
      {"::127.0.0.1", false},       // IPv4-compatible form, deprecated and not loopback
      {"localhost", false},         // a name is not an address
      {"127.0.0.1x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_loopback_address(c.address), c.loopback) << c.address;
}

}  // namespace kestrix::ops
