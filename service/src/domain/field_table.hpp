#pragma once
// How a record's fields are described once: the member, its name on the wire, its column, its
// kind, and whether an update writes it. The JSON writer, the row readers and both stores'
// statements walk these tables instead of naming the fields again.
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

namespace kestrix::fields {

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

template <Kind K, class Record, class T>
struct Field {
  static constexpr Kind kind = K;
  using record_type = Record;
  using value_type = T;
  T Record::*member;
  std::string_view wire;
  std::string_view column;
  Change change;
};

template <Kind K, class Record, class T>
constexpr Field<K, Record, T> fixed(T Record::*member, std::string_view wire, std::string_view column) {
  return {member, wire, column, Change::Fixed};
}

template <Kind K, class Record, class T>
constexpr Field<K, Record, T> updated(T Record::*member, std::string_view wire, std::string_view column) {
  return {member, wire, column, Change::Updated};
}

// A figure of an answer that no database stores as a column of its own (statistics).
template <Kind K, class Record, class T>
constexpr Field<K, Record, T> answer(T Record::*member, std::string_view wire) {
  return {member, wire, {}, Change::Fixed};
}

template <class Record, class T>
constexpr Field<Kind::Key, Record, T> key(T Record::*member) {
  return {member, "id", "id", Change::Fixed};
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

}  // namespace kestrix::fields
