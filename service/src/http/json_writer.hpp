#pragma once
// The JSON writer of every answer.
//
// Its buffer has an allocator type of its own, which keeps RapidJSON's SSE2 copy of plain text
// out of it: in the release Debian ships, that copy lets the control characters U+001A to
// U+001F through unescaped in texts of 16 bytes or more, and the answer is then no longer
// JSON. The byte-by-byte copy escapes every control character.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kestrix::http {

struct JsonBufferAllocator : rapidjson::CrtAllocator {};
using JsonBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonBufferAllocator>;
using JsonWriter = rapidjson::Writer<JsonBuffer>;

}  // namespace kestrix::http
