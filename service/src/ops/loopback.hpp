#pragma once
// Whether an accepted connection arrived on a loopback address of this machine. The metrics
// are served only then: the local address, not the listening one, decides, so a service
// listening on 0.0.0.0 serves them to 127.0.0.1 and not to its network address.
#include <string_view>

namespace kestrix::ops {

// `local_address`: the textual IP of the connection's local end ("127.0.0.1", "::1",
// "::ffff:127.0.0.1" for an IPv4 connection accepted on an IPv6 socket). Anything that does not
// parse as an address is not loopback.
bool is_loopback_address(std::string_view local_address);

}  // namespace kestrix::ops
