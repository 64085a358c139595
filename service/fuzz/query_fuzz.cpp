// Query strings and path keys: the first byte picks a reading endpoint, the rest is appended
// as its query string or as the record key in its path. Every answer must be a refusal or a
// result, never a fault. Percent-decoding must also undo a full encoding of any bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "http/errors.hpp"
#include "service_fixture.hpp"

namespace {

// Targets that read a query string ("?" last) or a key (the input follows a "/").
constexpr std::array<const char*, 20> READ_TARGETS{{
    "/ravix/returns?",
    "/ravix/returns/pending?",
    "/ravix/returns/awaiting-inspection?",
    "/ravix/returns/awaiting-refund?",
    "/ravix/returns/today?",
    "/ravix/returns/search?",
    "/ravix/returns/stats?",
    "/ravix/rmas?",
    "/ravix/rmas/stats?",
    "/ravix/inspections?",
    "/ravix/inspections/stats?",
    "/ravix/refunds?",
    "/ravix/refunds/pending?",
    "/ravix/refunds/stats?",
    "/ravix/health?",
    "/ravix/returns/",
    "/ravix/rmas/",
    "/ravix/inspections/",
    "/ravix/refunds/",
    "/ravix/rmas/",  // with "/validate" after the key
}};

void check_decoding(std::string_view bytes) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : bytes) {
    encoded += '%';
    encoded += HEX[c >> 4];
    encoded += HEX[c & 15];
  }
  for (bool plus : {false, true}) {
    if (kestrix::http::percent_decode(encoded, plus) != bytes) {
      std::fprintf(stderr, "percent-decoding does not undo a full encoding\n");
      std::abort();
    }
  }
  // Arbitrary text either decodes or is refused as bad input; nothing else may escape.
  try {
    (void)kestrix::http::percent_decode(bytes, true);
  } catch (const kestrix::http::InputError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pick = data[0] % READ_TARGETS.size();
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  check_decoding(input);

  kestrix::http::Request request;
  request.method = pick + 1 == READ_TARGETS.size() ? "POST" : "GET";
  request.target = std::string(READ_TARGETS[pick]) + input + (pick + 1 == READ_TARGETS.size() ? "/validate" : "");
  auto answer = kestrix::fuzz::ServiceFixture::get().router().handle(request);
  kestrix::fuzz::check_answer(answer, request.method + " " + READ_TARGETS[pick]);
  return 0;
}
