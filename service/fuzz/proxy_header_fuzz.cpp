// The PROXY version 2 header a balancer sends before a connection's first byte. The service
// reads it as the bytes arrive, so whatever the input, every shorter piece of a header must ask
// for more (never be refused, never be taken as another header), a header is never longer than
// the bytes read, and the client address it names is one an address parser reads back.
#include <arpa/inet.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/proxy_header.hpp"

namespace {

using kestrix::http::ProxyHeader;

// Past any header the reader accepts, so longer inputs add nothing but time.
constexpr std::size_t LONGEST_READ = 600;

[[noreturn]] void fail(const char* what, std::size_t at) {
  std::fprintf(stderr, "PROXY header: %s (after %zu bytes)\n", what, at);
  std::abort();
}

bool readable_address(const std::string& text) {
  unsigned char bytes[16];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

void check_alone(const ProxyHeader& h, std::string_view bytes) {
  using Verdict = ProxyHeader::Verdict;
  switch (h.verdict) {
    case Verdict::NeedMore:
      if (h.length <= bytes.size()) fail("asks for bytes it already has", bytes.size());
      if (h.length < kestrix::http::PROXY_V2_FIXED) fail("asks for less than the fixed part", bytes.size());
      break;
    case Verdict::Bad:
      if (h.why.empty()) fail("refuses without a reason", bytes.size());
      break;
    case Verdict::Local:
    case Verdict::Proxied:
      if (h.length > bytes.size() || h.length < kestrix::http::PROXY_V2_FIXED)
        fail("a header longer than the bytes read, or shorter than its fixed part", bytes.size());
      if (h.verdict == Verdict::Proxied && !readable_address(h.source))
        fail("names a client address no parser reads", bytes.size());
      break;
  }
  if (h.verdict != Verdict::Bad && bytes.size() >= 6 && !kestrix::http::looks_like_proxy_header(bytes))
    fail("reads a header that the check for PROXY headers misses", bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), std::min(size, LONGEST_READ));
  const ProxyHeader whole = kestrix::http::parse_proxy_header(input);
  check_alone(whole, input);
  if (whole.verdict == ProxyHeader::Verdict::Bad) return 0;

  // The bytes as they may arrive: each shorter piece asks for more, and the header alone reads
  // as it did with whatever followed it.
  const std::size_t end = whole.verdict == ProxyHeader::Verdict::NeedMore ? input.size() : whole.length;
  for (std::size_t n = 0; n < end; ++n) {
    const ProxyHeader piece = kestrix::http::parse_proxy_header(input.substr(0, n));
    check_alone(piece, input.substr(0, n));
    if (piece.verdict != ProxyHeader::Verdict::NeedMore) fail("a piece of a header is not asked to wait", n);
    if (whole.verdict != ProxyHeader::Verdict::NeedMore && piece.length > whole.length)
      fail("a piece asks for more than the whole header", n);
  }
  if (whole.verdict != ProxyHeader::Verdict::NeedMore) {
    const ProxyHeader alone = kestrix::http::parse_proxy_header(input.substr(0, whole.length));
    if (alone.verdict != whole.verdict || alone.source != whole.source || alone.source_port != whole.source_port)
      fail("the header reads otherwise without the bytes after it", whole.length);
  }
  return 0;
}
