// The PROXY protocol version 2 header as HAProxy sends it, and what is not one.
#include "http/proxy_header.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrix::http {

namespace {

std::string header(unsigned char version_command, unsigned char family, const std::string& addresses) {
  std::string h(PROXY_V2_SIGNATURE);
  h += static_cast<char>(version_command);
  h += static_cast<char>(family);
  h += static_cast<char>(addresses.size() >> 8);
  h += static_cast<char>(addresses.size() & 0xff);
  return h + addresses;
}

// 127.0.0.2:40000 → 127.0.0.1:8443
const std::string TCP4{"\x7f\x00\x00\x02\x7f\x00\x00\x01\x9c\x40\x20\xfb", 12};

}  // namespace

TEST(ProxyHeader, NamesTheClientOfAProxiedConnection) {
  const auto h = parse_proxy_header(header(0x21, 0x11, TCP4) + "\x16\x03\x01");
  EXPECT_EQ(h.verdict, ProxyHeader::Verdict::Proxied);
  EXPECT_EQ(h.length, 28u);
  EXPECT_EQ(h.source, "127.0.0.2");
  EXPECT_EQ(h.source_port, 40000);
}

TEST(ProxyHeader, ReadsIpv6AndSkipsExtraFields) {
  std::string v6(36, '\0');
  v6[0] = '\x20', v6[1] = '\x01', v6[2] = '\x0d', v6[3] = '\xb8', v6[15] = '\x07';  // 2001:db8::7
  v6[32] = '\x01', v6[33] = '\xbb';                                                 // port 443
  const auto h = parse_proxy_header(header(0x21, 0x21, v6 + std::string("\x04\x00\x01\x00", 4)));
  EXPECT_EQ(h.verdict, ProxyHeader::Verdict::Proxied);
  EXPECT_EQ(h.source, "2001:db8::7");
  EXPECT_EQ(h.source_port, 443);
  EXPECT_EQ(h.length, 16u + 40u);
}

TEST(ProxyHeader, AHealthCheckSpeaksForTheBalancer) {
  const auto h = parse_proxy_header(header(0x20, 0x00, ""));
  EXPECT_EQ(h.verdict, ProxyHeader::Verdict::Local);
  EXPECT_EQ(h.length, 16u);
}

TEST(ProxyHeader, AsksForTheBytesItStillNeeds) {
  const auto whole = header(0x21, 0x11, TCP4);
  EXPECT_EQ(parse_proxy_header(whole.substr(0, 5)).length, 16u);
  EXPECT_EQ(parse_proxy_header(whole.substr(0, 16)).verdict, ProxyHeader::Verdict::NeedMore);
  EXPECT_EQ(parse_proxy_header(whole.substr(0, 16)).length, 28u);
}

TEST(ProxyHeader, RefusesWhatIsNotAUsableHeader) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a TLS handshake", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\x00\x00\x00\x00\x00", 16)},
      {"version 1", "PROXY TCP4 127.0.0.2 127.0.0.1 40000 8443\r\n"},
      {"an unknown version", header(0x31, 0x11, TCP4)},
      {"an unknown command", header(0x22, 0x11, TCP4)},
      {"UDP", header(0x21, 0x12, TCP4)},
      {"addresses cut short", header(0x21, 0x11, TCP4.substr(0, 8))},
      {"longer than a balancer sends", header(0x21, 0x11, TCP4 + std::string(600, '\0'))},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_proxy_header(c.bytes).verdict, ProxyHeader::Verdict::Bad) << c.what;
}

TEST(ProxyHeader, RecognisesAHeaderSentByAStranger) {
  EXPECT_TRUE(looks_like_proxy_header(header(0x21, 0x11, TCP4)));
  EXPECT_TRUE(looks_like_proxy_header(std::string(PROXY_V2_SIGNATURE.substr(0, 6))));
  EXPECT_TRUE(looks_like_proxy_header("PROXY TCP4 10.0.0.1 10.0.0.2 1 2\r\n"));
  EXPECT_FALSE(looks_like_proxy_header(std::string("\x16\x03\x01\x02\x00", 5)));
  EXPECT_FALSE(looks_like_proxy_header("GET /ravix/health HTTP/1.1\r\n"));
  EXPECT_FALSE(looks_like_proxy_header("\r\nGET / HTTP/1.1\r\n"));
  EXPECT_FALSE(looks_like_proxy_header(""));
}

}  // namespace kestrix::http
