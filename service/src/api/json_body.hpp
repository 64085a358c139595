#pragma once
// Reads a request body: a JSON object whose fields are checked one by one. Every refusal
// throws http::InputError with a message that names the field.
#include <rapidjson/document.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/codes.hpp"
#include "domain/field_table.hpp"
#include "domain/money.hpp"
#include "domain/records.hpp"
#include "http/errors.hpp"

namespace kestrix::api {

using fields::NAME_LIMIT;
using fields::NOTES_LIMIT;
using fields::SHORT_TEXT_LIMIT;

class Body {
 public:
  // An empty body reads as an empty object when `empty_ok`.
  explicit Body(std::string_view text, bool empty_ok = false);

  // Refuses any field outside `allowed`: "Unknown field: x", or "x" + `refusal` when given.
  void only(std::initializer_list<std::string_view> allowed, const char* refusal = nullptr) const;
  // The same, with `known(name)` telling which names are allowed.
  template <class Known>
  void only_if(Known&& known, const char* refusal = nullptr) const {
    for (const auto& m : doc_.GetObject()) {
      const std::string_view name(m.name.GetString(), m.name.GetStringLength());
      if (known(name)) continue;
      if (refusal) throw http::InputError(std::string(name) + refusal);
      throw http::InputError("Unknown field: " + std::string(name));
    }
  }
  bool has(const char* name) const;      // present and not null
  bool present(const char* name) const;  // present, perhaps null

  // For edits: nothing when the field is left out; an empty Text when sent as null or "".
  std::optional<Text> change_text(const char* name, std::size_t limit) const;
  std::optional<Text> change_email(const char* name) const;

  // Required texts must not be blank.
  std::string text(const char* name, std::size_t limit) const;
  // null and "" read as no value.
  Text optional_text(const char* name, std::size_t limit) const;
  Text optional_email(const char* name) const;
  bool flag(const char* name) const;
  std::optional<bool> optional_flag(const char* name) const;
  Cents amount(const char* name) const;
  std::optional<Cents> optional_amount(const char* name) const;
  int integer(const char* name, int min, int max) const;
  // An id (whole number) or a business number, as a key.
  std::string key(const char* name) const;

  // A code of a closed vocabulary; anything else is refused with the names it may be.
  template <codes::Coded Code>
  Code code(const char* name) const {
    const auto value = text(name, SHORT_TEXT_LIMIT);
    if (auto c = codes::parse<Code>(value)) return *c;
    throw http::InputError(std::string(name) + " must be one of: " + codes::listed<Code>());
  }

  // A text from a fixed list, kept as text.
  Text optional_choice(const char* name, std::span<const std::string_view> table) const;

  // The fields read so far, as one compact JSON object in the body's order: what the audit
  // trail keeps of a request. The body's whitespace, its needless escapes, its repeated names and
  // the digits of a number spelled long never reach it, so an entry is bounded by the fields' own
  // limits.
  std::string as_read() const;

 private:
  // The body's member named `name` (its first, as every reader takes), noted as read.
  rapidjson::Value::ConstMemberIterator find(const char* name) const;
  const rapidjson::Value* field(const char* name) const;
  rapidjson::Document doc_;
  mutable std::vector<rapidjson::SizeType> read_;  // members' positions in the body
};

bool is_email(std::string_view text);
// Well-formed UTF-8 without a NUL: what a text must be before it reaches a store or a query.
bool is_plain_text(std::string_view text);
std::size_t code_points(std::string_view text);

}  // namespace kestrix::api
