#pragma once
#include <string>

namespace kestrix {

// Who sent a request, as the connection showed it. Two CAs can each issue a "desk-07": the
// issuer's fingerprint and the serial tell their certificates apart.
struct Caller {
  std::string desk = {};         // the desk certificate's common name; empty without one
  std::string desk_issuer = {};  // SHA-256 fingerprint of the CA that issued it (hex)
  std::string desk_serial = {};  // the certificate's serial number (hex)
  std::string address = {};      // the desk's own address, also behind a balancer
};

}  // namespace kestrix
