/*
 * Checks request bodies field by field. Body parses the text once into a RapidJSON document, and
 * each reader checks a single field, throwing InputError with a message that names it. Readers
 * build on one another: field treats null as absent, the optional forms also treat "" as no value,
 * and the required forms refuse what the optional ones would skip. Every lookup goes through find,
 * which notes the member's position in read_, so as_read later rebuilds only the fields that were
 * read. Free helpers count code points, check UTF-8 and check the shape of an e-mail address.
 */
#include "api/json_body.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace kestrix::api {

using http::InputError;

// Counts every byte that is not a continuation byte (10xxxxxx), so "é" (C3 A9) counts as one; the
// count is exact only for well-formed UTF-8.
std::size_t code_points(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool is_plain_text(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4; a stray continuation byte or 0xF8 and above gives 0.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    // Keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    std::uint32_t cp = n == 1 ? c : c & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, below LEAST[2] = 0x80, so it is refused as overlong.
    if (cp < LEAST[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

bool is_email(std::string_view s) {
  if (s.size() > 254) return false;
  const auto at = s.find('@');
  // Exactly one '@', not the first character, with a local part of at most 64 bytes.
  if (at == std::string_view::npos || at == 0 || at > 64 || s.find('@', at + 1) != std::string_view::npos) return false;
  const auto local = s.substr(0, at), domain = s.substr(at + 1);
  for (unsigned char c : local)
    if (c <= ' ' || c == 0x7F || std::string_view("()<>[]\\,;:\"").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  // Domain: dot-separated labels of letters, digits and hyphens, at least two labels.
  if (domain.empty() || domain.find('.') == std::string_view::npos) return false;
  std::size_t label = 0;
  // The loop runs one step past the end, so the last label is checked as if a dot followed it.
  for (std::size_t i = 0; i <= domain.size(); ++i) {
    if (i == domain.size() || domain[i] == '.') {
      // An empty label (a leading, doubled or trailing dot) is refused, and so is a label that
      // ends with a hyphen or, through domain[i - label], starts with one.
      if (label == 0 || domain[i - 1] == '-' || domain[i - label] == '-') return false;
      label = 0;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(domain[i]);
    // Bytes of 0x80 and above pass undecoded, so non-ASCII domain names are accepted.
    if (!(std::isalnum(c) || c == '-' || c >= 0x80)) return false;
    ++label;
  }
  return true;
}

Body::Body(std::string_view text, bool empty_ok) {
  // A body of only whitespace counts as empty.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    if (!empty_ok) throw InputError("Request body is required: a JSON object");
    doc_.SetObject();
    return;
  }
  // Numbers take RapidJSON's default reading, not its full-precision one: that one, in the
  // release Debian ships, reads a zero with a large exponent ("0e300") as a tiny negative
  // number, through a bit count of zero. The default reading rounds an amount's few digits
  // exactly, and amounts are whole cents anyway.
  doc_.Parse<rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
  if (doc_.HasParseError())
    throw InputError(std::string("Malformed JSON: ") + rapidjson::GetParseError_En(doc_.GetParseError()) +
                     " at offset " + std::to_string(doc_.GetErrorOffset()));
  if (!doc_.IsObject()) throw InputError("Request body must be a JSON object");
}

// A linear scan of `allowed` is enough for the few names a route lists.
void Body::only(std::initializer_list<std::string_view> allowed, const char* refusal) const {
  only_if(
      [&](std::string_view name) {
        for (auto a : allowed)
          if (a == name) return true;
        return false;
      },
      refusal);
}

// An absent or null field gives no value; otherwise the field must be non-blank text equal to one
// entry of the table, and the refusal lists every entry, joined by ", ".
Text Body::optional_choice(const char* name, std::span<const std::string_view> table) const {
  if (!has(name)) return std::nullopt;
  auto value = text(name, SHORT_TEXT_LIMIT);
  std::string listed;
  for (auto choice : table) {
    if (choice == value) return value;
    listed += (listed.empty() ? "" : ", ") + std::string(choice);
  }
  throw InputError(std::string(name) + " must be one of: " + listed);
}

rapidjson::Value::ConstMemberIterator Body::find(const char* name) const {
  const auto it = doc_.FindMember(name);
  if (it == doc_.MemberEnd()) return it;
  const auto at = static_cast<rapidjson::SizeType>(it - doc_.MemberBegin());
  // Each position is noted once, however often the field is read.
  if (std::ranges::find(read_, at) == read_.end()) read_.push_back(at);
  return it;
}

bool Body::present(const char* name) const { return find(name) != doc_.MemberEnd(); }

// Absent gives nullopt, meaning no change; null or "" gives a present but empty Text, meaning
// clear the field.
std::optional<Text> Body::change_text(const char* name, std::size_t limit) const {
  if (!present(name)) return std::nullopt;
  return optional_text(name, limit);
}

std::optional<Text> Body::change_email(const char* name) const {
  if (!present(name)) return std::nullopt;
  return optional_email(name);
}

const rapidjson::Value* Body::field(const char* name) const {
  auto it = find(name);
  if (it == doc_.MemberEnd() || it->value.IsNull()) return nullptr;
  return &it->value;
}

bool Body::has(const char* name) const { return field(name) != nullptr; }

Text Body::optional_text(const char* name, std::size_t limit) const {
  const auto* v = field(name);
  if (!v) return std::nullopt;
  if (!v->IsString()) throw InputError(std::string(name) + " must be a text");
  std::string value(v->GetString(), v->GetStringLength());
  // A NUL (\u0000) ends a text in PostgreSQL and in most programs that read it back later.
  if (value.find('\0') != std::string::npos) throw InputError(std::string(name) + " must not contain a NUL character");
  // The limit counts code points, not bytes: with a limit of 3, "héé" (five bytes) passes.
  if (code_points(value) > limit)
    throw InputError(std::string(name) + " is longer than " + std::to_string(limit) + " characters");
  if (value.empty()) return std::nullopt;
  return value;
}

std::string Body::text(const char* name, std::size_t limit) const {
  auto value = optional_text(name, limit);
  // Whitespace-only text counts as missing.
  if (!value || value->find_first_not_of(" \t\r\n") == std::string::npos)
    throw InputError(std::string(name) + " is required");
  return *value;
}

Text Body::optional_email(const char* name) const {
  // 254 matches the total length is_email allows.
  auto value = optional_text(name, 254);
  if (value && !is_email(*value)) throw InputError(std::string(name) + " is not a valid e-mail address");
  return value;
}

std::optional<bool> Body::optional_flag(const char* name) const {
  const auto* v = field(name);
  if (!v) return std::nullopt;
  if (!v->IsBool()) throw InputError(std::string(name) + " must be true or false");
  return v->GetBool();
}

bool Body::flag(const char* name) const {
  auto value = optional_flag(name);
  if (!value) throw InputError(std::string(name) + " is required");
  return *value;
}

std::optional<Cents> Body::optional_amount(const char* name) const {
  const auto* v = field(name);
  if (!v) return std::nullopt;
  if (!v->IsNumber()) throw InputError(std::string(name) + " must be a number");
  auto cents = cents_from_dollars(v->GetDouble());
  // A double that cents_from_dollars cannot turn into cents is refused with the range named in the
  // message.
  if (!cents)
    throw InputError(std::string(name) +
                     " must be an amount of dollars from 0 to 1000000000 with at most two decimals");
  return cents;
}

Cents Body::amount(const char* name) const {
  auto value = optional_amount(name);
  if (!value) throw InputError(std::string(name) + " is required");
  return *value;
}

int Body::integer(const char* name, int min, int max) const {
  const auto* v = field(name);
  if (!v) throw InputError(std::string(name) + " is required");
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  if (!v->IsNumber()) throw InputError(std::string(name) + " must be a whole number from " + range);
  const double d = v->GetDouble();
  // Checking the double before the cast keeps the cast in range: 3.0 reads as 3, while 3.5, NaN or
  // a value outside [min, max] is refused.
  if (!std::isfinite(d) || d != std::floor(d) || d < min || d > max)
    throw InputError(std::string(name) + " must be a whole number from " + range);
  return static_cast<int>(d);
}

std::string Body::key(const char* name) const {
  const auto* v = field(name);
  if (!v) throw InputError(std::string(name) + " is required");
  // Only a positive integer is turned into decimal text; zero, negatives and fractions fall
  // through to the refusal, as does a string that is empty or longer than SHORT_TEXT_LIMIT bytes.
  if (v->IsInt64() && v->GetInt64() > 0) return std::to_string(v->GetInt64());
  if (v->IsString() && v->GetStringLength() > 0 && v->GetStringLength() <= SHORT_TEXT_LIMIT)
    return {v->GetString(), v->GetStringLength()};
  throw InputError(std::string(name) + " must be the id of a return");
}

namespace {

// A whole number read as a double ("12.000") goes back to its short form.
constexpr double WHOLE_AS_INTEGER = 9007199254740992.0;  // 2^53: every integer below is exact

// Only a top-level double is shortened: "12.000" is read as 12.0 and written as 12, while nested
// arrays and objects are written as RapidJSON writes them.
void write_value(rapidjson::Writer<rapidjson::StringBuffer>& w, const rapidjson::Value& v) {
  if (v.IsDouble()) {
    const double d = v.GetDouble();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < WHOLE_AS_INTEGER) {
      w.Int64(static_cast<std::int64_t>(d));
      return;
    }
  }
  v.Accept(w);
}

}  // namespace

// Only the first member of a repeated name is ever found, so its repeats never appear here.
std::string Body::as_read() const {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  // In the body's order, whatever order the fields were read in.
  auto in_order = read_;
  // Sorting a copy of the positions restores the body's order; read_ itself keeps the order of
  // reading.
  std::ranges::sort(in_order);
  w.StartObject();
  for (const auto at : in_order) {
    const auto& m = doc_.MemberBegin()[at];
    w.Key(m.name.GetString(), m.name.GetStringLength());
    write_value(w, m.value);
  }
  w.EndObject();
  return {buf.GetString(), buf.GetSize()};
}

}  // namespace kestrix::api
