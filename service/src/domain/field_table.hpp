#pragma once
// How a record's fields are described once: the member, its name on the wire, its column, its
// kind, and whether an update writes it. The JSON writer, the row readers and both stores'
// statements walk these tables instead of naming the fields again.
#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kestrix::fields {

// How many characters a text a request gives may hold.
inline constexpr std::size_t NAME_LIMIT = 200;
inline constexpr std::size_t NOTES_LIMIT = 4000;
inline constexpr std::size_t SHORT_TEXT_LIMIT = 200;

enum class Kind {
  Key,        // the record's id: chosen by the database, never inserted, the key of an update
  Count,      // a whole number written as it is (another record's id)
  Text,       // text, optional when the member is
  Code,       // a code of a closed vocabulary, optional when the member is
  Money,      // cents, written as dollars
  Instant,    // milliseconds since the epoch, written as ISO 8601 UTC
  Flag,       // true or false
  FlagIfSet,  // written only when true
  Figure,     // an average or a rate, written to two decimals, left out when absent
  Counts,     // counts by code, every code of its table in order
};

// Whether an update of the record writes the field; the others are set once, at its creation.
enum class Change { Fixed, Updated };

// The requests that read a field from their body, as a set. What each means is the record's own:
// the request that makes it, the edit of it (where every field may be left out and null clears
// one), a shorter way of making it (a quick inspection, a full refund), and the later steps that
// fill fields in (the receipt of an RMA, the payment of a refund).
using Steps = unsigned;
struct Step {
  static constexpr Steps Make = 1u << 0, Edit = 1u << 1, Quick = 1u << 2, Receive = 1u << 3, Pay = 1u << 4;
};

// How a request gives a text: as it is, as an e-mail address, or as one of a fixed list.
enum class Form { Plain, Email, Choice };

// What a request may say of a field; a field no step reads is the service's own to set.
struct Input {
  Steps steps = 0;
  bool required = false;  // the requests that make the record refuse to go without it
  std::size_t limit = 0;  // characters, for a text
  Form form = Form::Plain;
  std::span<const std::string_view> choices = {};
  std::string_view name = {};  // the request's name for it, when that is not the wire name
};

template <Kind K, class Record, class T>
struct Field {
  static constexpr Kind kind = K;
  using record_type = Record;
  using value_type = T;
  T Record::*member;
  std::string_view wire;
  std::string_view column;
  Change change;
  Input input;

  // Read by the requests in `steps`; a text holds at most `limit` characters.
  constexpr Field read(Steps steps, std::size_t limit = 0) const {
    Field f = *this;
    f.input.steps = steps;
    f.input.limit = limit;
    return f;
  }
  constexpr Field required() const {
    Field f = *this;
    f.input.required = true;
    return f;
  }
  constexpr Field email() const {
    Field f = *this;
    f.input.form = Form::Email;
    return f;
  }
  constexpr Field one_of(std::span<const std::string_view> choices) const {
    Field f = *this;
    f.input.form = Form::Choice;
    f.input.choices = choices;
    return f;
  }
  constexpr Field asked_as(std::string_view name) const {
    Field f = *this;
    f.input.name = name;
    return f;
  }
  // The name a request gives the field under.
  constexpr std::string_view asked() const { return input.name.empty() ? wire : input.name; }
};

template <Kind K, class Record, class T>
constexpr Field<K, Record, T> fixed(T Record::*member, std::string_view wire, std::string_view column) {
  return {member, wire, column, Change::Fixed, Input{}};
}

template <Kind K, class Record, class T>
constexpr Field<K, Record, T> updated(T Record::*member, std::string_view wire, std::string_view column) {
  return {member, wire, column, Change::Updated, Input{}};
}

// A figure of an answer that no database stores as a column of its own (statistics).
template <Kind K, class Record, class T>
constexpr Field<K, Record, T> answer(T Record::*member, std::string_view wire) {
  return {member, wire, {}, Change::Fixed, Input{}};
}

template <class Record, class T>
constexpr Field<Kind::Key, Record, T> key(T Record::*member) {
  return {member, "id", "id", Change::Fixed, Input{}};
}

// Specialised per record with `table` (its database table) and `all` (a tuple of fields, in
// the order of the wire and of every column list).
template <class Record>
struct Table;

// Calls `fn(field)` for every field of the record, in order.
template <class Record, class Fn>
constexpr void for_each(Fn&& fn) {
  std::apply([&](const auto&... f) { (fn(f), ...); }, Table<Record>::all);
}

template <class Record>
inline constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(Table<Record>::all)>>;

// No two fields of a record share a wire name or a column.
template <class Record>
constexpr bool names_are_unique() {
  std::string_view wire[count<Record>]{}, column[count<Record>]{};
  std::size_t n = 0;
  for_each<Record>([&](const auto& f) {
    wire[n] = f.wire;
    column[n] = f.column;
    ++n;
  });
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (wire[i] == wire[j] || (!column[i].empty() && column[i] == column[j])) return false;
  return true;
}

// Requests read only what they can give: texts, codes, amounts and flags, never an id, an
// instant or a figure; and no request reads two fields under one name.
template <class Record>
constexpr bool inputs_are_readable() {
  std::string_view asked[count<Record>]{};
  Steps steps[count<Record>]{};
  std::size_t n = 0;
  bool readable = true;
  for_each<Record>([&](const auto& f) {
    constexpr Kind k = std::remove_cvref_t<decltype(f)>::kind;
    if (f.input.steps != 0)
      readable = readable && (k == Kind::Text || k == Kind::Code || k == Kind::Money || k == Kind::Flag);
    asked[n] = f.asked();
    steps[n] = f.input.steps;
    ++n;
  });
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if ((steps[i] & steps[j]) != 0 && asked[i] == asked[j]) return false;
  return readable;
}

// The position of a member in its record's table; `count<Record>` when the table lacks it.
template <class Record, class T>
constexpr std::size_t index_of(T Record::*member) {
  std::size_t i = 0, found = count<Record>;
  for_each<Record>([&](const auto& f) {
    if constexpr (std::is_same_v<decltype(f.member), T Record::*>)
      if (f.member == member) found = i;
    ++i;
  });
  return found;
}

}  // namespace kestrix::fields
