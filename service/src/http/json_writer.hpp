#pragma once
// The JSON writer of every answer.
//
// Its buffer has an allocator type of its own, which keeps RapidJSON's SSE2 copy of plain text
// out of it: in the release Debian ships, that copy lets the control characters U+001A to
// U+001F through unescaped in texts of 16 bytes or more, and the answer is then no longer
// JSON. The byte-by-byte copy escapes every control character.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <charconv>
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

// A text known to need no escape, quoted.
inline void append_plain(JsonBuffer& out, std::string_view s) {
  char* p = out.Push(s.size() + 2);
  p[0] = '"';
  std::memcpy(p + 1, s.data(), s.size());
  p[s.size() + 1] = '"';
}

// A JSON string of these bytes, quoted: copied whole when nothing in it needs an escape (most
// texts of a record), else escaped byte by byte as RapidJSON's writer does: the short forms for
// backspace, tab, newline, form feed and return, a four-digit escape in capitals for the other
// control characters.
inline void append_text(JsonBuffer& out, const char* s, std::size_t n) {
  if (!needs_escaping(s, n)) return append_plain(out, std::string_view(s, n));
  static constexpr char hex[] = "0123456789ABCDEF";
  char* p = out.Push(n * 6 + 2);
  char* const start = p;
  *p++ = '"';
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') {
      *p++ = static_cast<char>(c);
      continue;
    }
    *p++ = '\\';
    switch (c) {
      case '"': *p++ = '"'; break;
      case '\\': *p++ = '\\'; break;
      case '\b': *p++ = 'b'; break;
      case '\t': *p++ = 't'; break;
      case '\n': *p++ = 'n'; break;
      case '\f': *p++ = 'f'; break;
      case '\r': *p++ = 'r'; break;
      default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = hex[c >> 4];
        *p++ = hex[c & 0xF];
    }
  }
  *p++ = '"';
  out.Pop(n * 6 + 2 - static_cast<std::size_t>(p - start));
}

class JsonWriter : public rapidjson::Writer<JsonBuffer> {
 public:
  using rapidjson::Writer<JsonBuffer>::Writer;

  bool Text(const char* s, std::size_t n) {
    Prefix(rapidjson::kStringType);
    append_text(*os_, s, n);
    return EndValue(true);
  }

  // A number already written out as JSON.
  bool PlainNumber(std::string_view digits) {
    Prefix(rapidjson::kNumberType);
    std::memcpy(os_->Push(digits.size()), digits.data(), digits.size());
    return EndValue(true);
  }

  // An object written whole by `fill(buffer)` (see ObjectWriter), in its place in the document.
  template <class Fill>
  bool Object(Fill&& fill) {
    Prefix(rapidjson::kObjectType);
    fill(*os_);
    return EndValue(true);
  }
};

// Writes one object member after member straight into the buffer. The record writers know
// that their members' names need no escape and what each value looks like, so nothing is
// kept between members but whether one came before: a list of a hundred records writes
// thousands of members.
class ObjectWriter {
 public:
  explicit ObjectWriter(JsonBuffer& out) : out_(out) { out_.Put('{'); }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;
  ~ObjectWriter() { out_.Put('}'); }

  // The member's name as `,"name":` (see the record writers): the comma is left out for the
  // first member.
  template <std::size_t N>
  void name(const std::array<char, N>& comma_quoted) {
    const std::size_t skip = first_ ? 1 : 0;
    first_ = false;
    char* p = out_.Push(N - skip);
    if (skip)
      std::memcpy(p, comma_quoted.data() + 1, N - 1);
    else
      std::memcpy(p, comma_quoted.data(), N);
  }

  // The member's name, which must need no escape; its value follows.
  void name(std::string_view k) {
    char* p = out_.Push(k.size() + 4);
    char* const start = p;
    if (!first_) *p++ = ',';
    first_ = false;
    *p++ = '"';
    std::memcpy(p, k.data(), k.size());
    p += k.size();
    *p++ = '"';
    *p++ = ':';
    out_.Pop(k.size() + 4 - static_cast<std::size_t>(p - start));
  }
  void text(std::string_view v) { append_text(out_, v.data(), v.size()); }
  // A text known to need no escape.
  void plain_text(std::string_view v) { append_plain(out_, v); }
  // A number, or any value, already written out as JSON.
  void raw(std::string_view json) { std::memcpy(out_.Push(json.size()), json.data(), json.size()); }
  void integer(std::int64_t n) {
    char* p = out_.Push(20);
    const auto end = std::to_chars(p, p + 20, n).ptr;
    out_.Pop(static_cast<std::size_t>(p + 20 - end));
  }
  void boolean(bool b) { raw(b ? "true" : "false"); }
  void null() { raw("null"); }
  JsonBuffer& buffer() { return out_; }

 private:
  JsonBuffer& out_;
  bool first_ = true;
};

}  // namespace kestrix::http
