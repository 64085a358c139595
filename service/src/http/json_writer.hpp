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
#include <cstring>

namespace kestrix::http {

struct JsonBufferAllocator : rapidjson::CrtAllocator {};
using JsonBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonBufferAllocator>;

class JsonWriter : public rapidjson::Writer<JsonBuffer> {
 public:
  using rapidjson::Writer<JsonBuffer>::Writer;

  // A string value copied whole when nothing in it needs escaping (most texts of a record),
  // escaped byte by byte otherwise.
  bool Text(const char* s, std::size_t n) {
    if (!needs_escaping(s, n)) {
      Prefix(rapidjson::kStringType);
      char* out = os_->Push(n + 2);
      out[0] = '"';
      std::memcpy(out + 1, s, n);
      out[n + 1] = '"';
      return EndValue(true);
    }
    return String(s, static_cast<rapidjson::SizeType>(n));
  }

 private:
  static bool needs_escaping(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x20 || c == '"' || c == '\\') return true;
    }
    return false;
  }
};

}  // namespace kestrix::http
