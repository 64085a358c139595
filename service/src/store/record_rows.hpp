#pragma once
// Everything a store says about a record's columns, derived from its field table
// (domain/record_fields.hpp): the column list every SELECT names, the INSERT and UPDATE
// statements with the values they bind, and the reader that turns a row into the record. Each
// database's row type supplies integer, boolean, text, optional_integer and optional_text by
// column index.
#include <optional>
#include <string>
#include <type_traits>

#include "domain/record_fields.hpp"
#include "store/store.hpp"

namespace kestrix {

// How a database numbers its parameters: ?1 (SQLite) or $1 (PostgreSQL).
enum class Placeholder { Question, Dollar };

namespace record_sql {

inline std::string placeholder(Placeholder p, std::size_t n) {
  return (p == Placeholder::Question ? "?" : "$") + std::to_string(n);
}

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

}  // namespace record_sql

// "id, rma_number, status, …" in field order.
template <class Record>
std::string column_list() {
  std::string out;
  fields::for_each<Record>([&](const auto& f) { (out += out.empty() ? "" : ", ") += f.column; });
  return out;
}

// "SELECT <columns> FROM <table> ": the start of every statement that reads whole records.
template <class Record>
std::string select_from() {
  return "SELECT " + column_list<Record>() + " FROM " + std::string(fields::Table<Record>::table) + " ";
}

// Every field but the key, numbered from 1.
template <class Record>
std::string insert_statement(Placeholder p) {
  std::string columns, values;
  std::size_t n = 0;
  fields::for_each<Record>([&](const auto& f) {
    if (f.kind == fields::Kind::Key) return;
    columns += (n ? ", " : "") + std::string(f.column);
    values += (n ? "," : "");
    values += record_sql::placeholder(p, ++n);
  });
  return "INSERT INTO " + std::string(fields::Table<Record>::table) + "(" + columns + ") VALUES (" + values + ")";
}

// The key is parameter 1; the updated fields follow from 2.
template <class Record>
std::string update_statement(Placeholder p) {
  std::string sets;
  std::size_t n = 1;
  fields::for_each<Record>([&](const auto& f) {
    if (f.change != fields::Change::Updated) return;
    sets += (n > 1 ? ", " : "") + std::string(f.column) + " = ";
    sets += record_sql::placeholder(p, ++n);
  });
  return "UPDATE " + std::string(fields::Table<Record>::table) + " SET " + sets + " WHERE id = " +
         record_sql::placeholder(p, 1);
}

// The values insert_statement binds, in its order.
template <class Record, class Bind>
void each_inserted(const Record& r, Bind&& bind) {
  fields::for_each<Record>([&](const auto& f) {
    if (f.kind != fields::Kind::Key) bind(r.*f.member);
  });
}

// The values update_statement binds, in its order.
template <class Record, class Bind>
void each_updated(const Record& r, Bind&& bind) {
  bind(r.id);
  fields::for_each<Record>([&](const auto& f) {
    if (f.change == fields::Change::Updated) bind(r.*f.member);
  });
}

// The start of every statement that reads whole records of each kind.
inline const std::string RETURN_SELECT = select_from<ReturnRecord>();
inline const std::string RMA_SELECT = select_from<RmaRecord>();
inline const std::string INSPECTION_SELECT = select_from<InspectionRecord>();
inline const std::string REFUND_SELECT = select_from<RefundRecord>();

// A code column holds one of its table's names; anything else is a damaged row, never a default.
template <codes::Coded Code, class Row>
Code code_column(const Row& row, int col, std::string_view column) {
  // Looked at where the row holds it: a list reads three codes a row.
  const std::string_view text = row.text_view(col);
  if (auto code = codes::parse<Code>(text)) return *code;
  throw StoreError("unknown code in " + std::string(column) + ": " + std::string(text));
}

// A column that is no text, in the member's own type.
template <class T, class Row>
T column_value(const Row& row, int col, std::string_view column) {
  if constexpr (record_sql::is_optional<T>::value) {
    if (row.is_null(col)) return std::nullopt;
    return column_value<typename T::value_type>(row, col, column);
  } else if constexpr (codes::Coded<T>) {
    return code_column<T>(row, col, column);
  } else if constexpr (std::is_same_v<T, bool>) {
    return row.boolean(col);
  } else {
    static_assert(std::is_same_v<T, std::int64_t>, "a column is a code, a flag, a text or a whole number");
    return row.integer(col);
  }
}

// A field's value as the row holds it: texts stay views into the row (valid until it moves on),
// every other kind is read in the member's type (an unknown code is a store error). An answer
// is written straight from these; a record is made of them.
template <class T, class Row>
auto column_view(const Row& row, int col, std::string_view column) {
  if constexpr (std::is_same_v<T, std::string>)
    return row.text_view(col);
  else if constexpr (std::is_same_v<T, std::optional<std::string>>)
    return row.optional_text_view(col);
  else
    return column_value<T>(row, col, column);
}

// The record from a row whose columns are in column_list's order.
template <class Record, class Row>
Record from_row(const Row& row) {
  Record r;
  int col = 0;
  fields::for_each<Record>([&](const auto& f) {
    using T = typename std::remove_cvref_t<decltype(f)>::value_type;
    r.*f.member = T(column_view<T>(row, col++, f.column));
  });
  return r;
}

}  // namespace kestrix
