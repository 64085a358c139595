#pragma once
// The plain-HTTP addresses answer only requests that name them. A web page on another site can
// make a browser resolve that site's name to 127.0.0.1 (DNS rebinding) and read the answers as
// its own; such a request still carries the other site's name in its Host header.
#include <string>
#include <string_view>

namespace kestrix::http {

// True when `host` (the Host header's value) names the address `address`:`port` the request
// arrived on: the address itself, or "localhost" for a loopback address, with that port or
// none.
bool host_names_address(std::string_view host, const std::string& address, unsigned short port);

}  // namespace kestrix::http
