#pragma once
// Reads the fields of a record that a request's body gives, as the record's field table says:
// which requests read each field, under what name, whether it must be given, how long a text may
// be. Fields are read in the table's order and each refusal names the field, as Body's do.
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

#include "api/json_body.hpp"
#include "domain/record_fields.hpp"
#include "domain/record_input.hpp"
#include "domain/requests.hpp"

namespace kestrix::api {

namespace detail {

template <class T>
struct CodeOf {
  using type = T;
};
template <class T>
struct CodeOf<std::optional<T>> {
  using type = T;
};

// One field into `out`; a field the body leaves out (or null, or "" for a text) leaves `out` as
// it was, unless the field is required.
template <class Field, class T>
void read_field(const Body& b, const Field& f, bool required, T& out) {
  using fields::Kind;
  const char* name = f.asked().data();  // the tables' names are literals, so NUL-terminated
  if constexpr (Field::kind == Kind::Text) {
    if (required) {
      out = b.text(name, f.input.limit);
      return;
    }
    Text value = f.input.form == fields::Form::Email    ? b.optional_email(name)
                 : f.input.form == fields::Form::Choice ? b.optional_choice(name, f.input.choices)
                                                        : b.optional_text(name, f.input.limit);
    if (value) out = std::move(*value);
  } else if constexpr (Field::kind == Kind::Code) {
    // A code is read whenever it is there; "null" is refused as a missing code.
    if (required || b.present(name)) out = b.code<typename CodeOf<T>::type>(name);
  } else if constexpr (Field::kind == Kind::Money) {
    if (required)
      out = b.amount(name);
    else if (auto value = b.optional_amount(name))
      out = *value;
  } else if constexpr (Field::kind == Kind::Flag) {
    if (required)
      out = b.flag(name);
    else if (auto value = b.optional_flag(name))
      out = *value;
  }
}

}  // namespace detail

// Whether `step` reads a field of the record under `name`.
template <class Record>
bool reads(fields::Steps step, std::string_view name) {
  bool known = false;
  fields::for_each<Record>([&](const auto& f) { known = known || ((f.input.steps & step) && f.asked() == name); });
  return known;
}

inline bool among(std::initializer_list<std::string_view> names, std::string_view name) {
  for (auto n : names)
    if (n == name) return true;
  return false;
}

// Refuses any field of the body that `step` does not read and `extra` does not name:
// "Unknown field: x", or "x" + `refusal` when given.
template <class Record>
void only_fields(const Body& b, fields::Steps step, std::initializer_list<std::string_view> extra = {},
                 const char* refusal = nullptr) {
  b.only_if([&](std::string_view name) { return among(extra, name) || reads<Record>(step, name); }, refusal);
}

// The fields `step` reads, into a new record; `after(asked_name, record)` runs once each field
// is read, for checks that must come before the next field's.
template <class Record, class After>
Record read_record(const Body& b, fields::Steps step, After&& after) {
  Record out{};
  fields::for_each<Record>([&](const auto& f) {
    if ((f.input.steps & step) == 0) return;
    detail::read_field(b, f, f.input.required, out.*f.member);
    after(f.asked(), out);
  });
  return out;
}

template <class Record>
Record read_record(const Body& b, fields::Steps step) {
  return read_record<Record>(b, step, [](std::string_view, const Record&) {});
}

// A body that makes a record for a return: "returnId" (an id or an RMA number), then the fields
// `step` reads. `extra` names the request's own further fields, read by the caller afterwards.
template <class Record, class After>
ForReturn<Record> read_for_return(const Body& b, fields::Steps step, std::initializer_list<std::string_view> extra,
                                  After&& after) {
  b.only_if([&](std::string_view name) {
    return name == "returnId" || among(extra, name) || reads<Record>(step, name);
  });
  ForReturn<Record> out;
  out.return_key = b.key("returnId");
  out.given = read_record<Record>(b, step, std::forward<After>(after));
  return out;
}

template <class Record>
ForReturn<Record> read_for_return(const Body& b, fields::Steps step, std::initializer_list<std::string_view> extra = {}) {
  return read_for_return<Record>(b, step, extra, [](std::string_view, const Record&) {});
}

// An edit: the fields that Step::Edit reads and the body names. Each is optional; null or ""
// clears a text, and a code must be a code.
template <class Record>
fields::Changes<Record> read_changes(const Body& b) {
  fields::Changes<Record> out;
  fields::for_each<Record>([&](const auto& f) {
    if ((f.input.steps & fields::Step::Edit) == 0 || !b.present(f.asked().data())) return;
    std::remove_cvref_t<decltype(out.value(f.member))> value{};
    detail::read_field(b, f, false, value);
    out.set(f.member, std::move(value));
  });
  return out;
}

}  // namespace kestrix::api
