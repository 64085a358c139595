#pragma once
// The JSON writer of every answer.
//
// Its buffer has an allocator type of its own, which keeps RapidJSON's SSE2 copy of plain text
// out of it: in the release Debian ships, that copy lets the control characters U+001A to
// U+001F through unescaped in texts of 16 bytes or more, and the answer is then no longer
// JSON. The byte-by-byte copy escapes every control character.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace kestrix::http {

struct JsonBufferAllocator : rapidjson::CrtAllocator {};
using JsonBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonBufferAllocator>;

// True when a JSON string of these bytes needs an escape: a control character, a quote or a
// backslash. Eight bytes are looked at a time; a list answer runs thousands of texts through
// this.
constexpr bool needs_escaping(const char* s, std::size_t n) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  std::size_t i = 0;
  if (!std::is_constant_evaluated()) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t x;
      std::memcpy(&x, s + i, 8);
      // A byte below 0x20, or one equal to '"' or '\\' (it is zero after the XOR): the borrow
      // of the subtraction reaches a byte's high bit only then, for bytes under 0x80.
      const std::uint64_t quote = x ^ (ones * '"'), backslash = x ^ (ones * '\\');
      const std::uint64_t found =
          ((x - ones * 0x20) | (quote - ones) | (backslash - ones)) & ~x & highs;
      if (found) return true;
    }
  }
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == '"' || c == '\\') return true;
  }
  return false;
}

class JsonWriter : public rapidjson::Writer<JsonBuffer> {
 public:
  using rapidjson::Writer<JsonBuffer>::Writer;

  // A string value copied whole when nothing in it needs escaping (most texts of a record),
  // escaped byte by byte otherwise.
  bool Text(const char* s, std::size_t n) {
    if (!needs_escaping(s, n)) return Plain(std::string_view(s, n));
    return String(s, static_cast<rapidjson::SizeType>(n));
  }

  // A text the caller knows needs no escaping (a member name from the field tables, an
  // instant as the service formats it), copied without a look.
  bool Plain(std::string_view s) {
    Prefix(rapidjson::kStringType);
    char* out = os_->Push(s.size() + 2);
    out[0] = '"';
    std::memcpy(out + 1, s.data(), s.size());
    out[s.size() + 1] = '"';
    return EndValue(true);
  }

  // A number already written out as JSON.
  bool PlainNumber(std::string_view digits) {
    Prefix(rapidjson::kNumberType);
    std::memcpy(os_->Push(digits.size()), digits.data(), digits.size());
    return EndValue(true);
  }
};

}  // namespace kestrix::http
