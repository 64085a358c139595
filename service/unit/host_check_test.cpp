// Which Host headers a plain-HTTP address answers: its own names only, against DNS rebinding.
#include "http/host_check.hpp"

#include <gtest/gtest.h>

namespace kestrix::http {

// host_names_address answers whether a Host header names the listening address. It accepts the
// address itself or localhost in any case, with the port optional but equal to the listening port
// when given. Other hosts, look-alike suffixes, stray text after the port and unclosed brackets
// are refused.
TEST(HostCheck, AnswersOnlyItsOwnNames) {
  // address and port describe where the service listens, and answered is the expected result.
  const struct {
    const char* host;
    const char* address;
    unsigned short port;
    bool answered;
  } cases[] = {
      {"127.0.0.1:9464", "127.0.0.1", 9464, true},
      {"localhost:9464", "127.0.0.1", 9464, true},
      {"LocalHost:9464", "127.0.0.1", 9464, true},
      {"[::1]:9464", "::1", 9464, true},
      {"localhost:9464", "::1", 9464, true},
      {"127.0.0.1", "127.0.0.1", 80, true},
      {"127.0.0.1", "127.0.0.1", 9464, true},
      {"localhost", "127.0.0.1", 9464, true},
      {"attacker.example", "127.0.0.1", 9464, false},
      {"127.0.0.1:9465", "127.0.0.1", 9464, false},
      {"attacker.example:9464", "127.0.0.1", 9464, false},
      {"localhost.attacker.example:9464", "127.0.0.1", 9464, false},
      {"127.0.0.2:9464", "127.0.0.1", 9464, false},
      {"", "127.0.0.1", 9464, false},
      {"[::1:9464", "::1", 9464, false},
      {"[::1]x9464", "::1", 9464, false},
      {"127.0.0.1:9464:", "127.0.0.1", 9464, false},
  };
  // The message names the host and the address, so a failing case can be told apart from the
  // others.
  for (const auto& c : cases)
    EXPECT_EQ(host_names_address(c.host, c.address, c.port), c.answered)
        << c.host << " on " << c.address << ":" << c.port;
}

}  // namespace kestrix::http
