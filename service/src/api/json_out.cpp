#include "api/json_out.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "domain/codes.hpp"
#include "domain/record_fields.hpp"
#include "domain/stats_fields.hpp"
#include "store/record_rows.hpp"

namespace kestrix::api {

namespace {

// Member names come from the field tables or from this file: letters only, so they are
// written without a look (the tables are checked below, when this file compiles).
void key(JsonWriter& w, std::string_view k) { w.Plain(k); }

void str(JsonWriter& w, std::string_view k, const std::string& v) {
  key(w, k);
  w.Text(v.data(), v.size());
}
void str(JsonWriter& w, std::string_view k, std::string_view v) {
  key(w, k);
  w.Text(v.data(), v.size());
}
void str(JsonWriter& w, std::string_view k, const Text& v) {
  if (v) str(w, k, *v);
}
void str(JsonWriter& w, std::string_view k, const std::optional<std::string_view>& v) {
  if (v) str(w, k, *v);
}
template <codes::Coded Code>
void str(JsonWriter& w, std::string_view k, Code c) {
  const auto name = codes::name(c);
  key(w, k);
  w.Text(name.data(), name.size());
}
template <codes::Coded Code>
void str(JsonWriter& w, std::string_view k, const std::optional<Code>& c) {
  if (c) str(w, k, *c);
}
void money(JsonWriter& w, std::string_view k, Cents c) {
  key(w, k);
  write_dollars(w, c);
}
void money(JsonWriter& w, std::string_view k, const std::optional<Cents>& c) {
  if (c) money(w, k, *c);
}
void instant(JsonWriter& w, std::string_view k, Millis t) {
  IsoText text;
  iso_utc_into(t, text);
  key(w, k);
  // Digits and punctuation only.
  w.Plain(std::string_view(text.data(), text.size()));
}
void instant(JsonWriter& w, std::string_view k, const std::optional<Millis>& t) {
  if (t) instant(w, k, *t);
}
void count(JsonWriter& w, std::string_view k, std::int64_t n) {
  key(w, k);
  w.Int64(n);
}
void flag(JsonWriter& w, std::string_view k, bool b) {
  key(w, k);
  w.Bool(b);
}
// Averages and rates to two decimals: more precision than anyone reads, none of the noise.
void figure(JsonWriter& w, std::string_view k, const std::optional<double>& d) {
  if (!d) return;
  key(w, k);
  w.Double(std::round(*d * 100.0) / 100.0);
}
template <codes::Coded Code>
void counts(JsonWriter& w, std::string_view k, const codes::CodeCounts<Code>& by_code) {
  key(w, k);
  w.StartObject();
  for (auto code : codes::all<Code>()) {
    const auto name = codes::name(code);
    w.Text(name.data(), name.size());
    w.Int64(by_code[codes::index(code)]);
  }
  w.EndObject();
}

template <class Record>
constexpr bool wire_names_are_plain() {
  bool plain = true;
  fields::for_each<Record>([&](const auto& f) { plain = plain && !http::needs_escaping(f.wire.data(), f.wire.size()); });
  return plain;
}
static_assert(wire_names_are_plain<ReturnRecord>() && wire_names_are_plain<RmaRecord>() &&
                  wire_names_are_plain<InspectionRecord>() && wire_names_are_plain<RefundRecord>() &&
                  wire_names_are_plain<ReturnStats>() && wire_names_are_plain<RmaStats>() &&
                  wire_names_are_plain<RefundStats>() && wire_names_are_plain<InspectionStats>(),
              "a wire name that would need escaping");

// A field as its kind writes it; absent optional fields are left out. Records and statistics
// answers alike are written from their field tables.
template <class Field, class T>
void write_field(JsonWriter& w, const Field& f, const T& v) {
  using fields::Kind;
  const std::string_view k = f.wire;
  if constexpr (Field::kind == Kind::Key || Field::kind == Kind::Count)
    count(w, k, v);
  else if constexpr (Field::kind == Kind::Money)
    money(w, k, v);
  else if constexpr (Field::kind == Kind::Instant)
    instant(w, k, v);
  else if constexpr (Field::kind == Kind::Flag)
    flag(w, k, v);
  else if constexpr (Field::kind == Kind::FlagIfSet) {
    if (v) flag(w, k, true);
  } else if constexpr (Field::kind == Kind::Figure)
    figure(w, k, v);
  else if constexpr (Field::kind == Kind::Counts)
    counts<typename T::code_type>(w, k, v);
  else
    str(w, k, v);
}

// The record's fields in table order, each value as `value(field, column)` gives it: from a
// record's members, or from a row of its columns read in place.
template <class Record, class Value>
void write_fields(JsonWriter& w, Value&& value) {
  w.StartObject();
  int col = 0;
  fields::for_each<Record>([&](const auto& f) { write_field(w, f, value(f, col++)); });
  w.EndObject();
}

template <class Record>
void write_record(JsonWriter& w, const Record& r) {
  write_fields<Record>(w, [&r](const auto& f, int) -> const auto& { return r.*f.member; });
}

template <class Record>
void write_row(JsonWriter& w, const RowView& row) {
  write_fields<Record>(w, [&row](const auto& f, int col) {
    return column_view<typename std::remove_cvref_t<decltype(f)>::value_type>(row, col, f.column);
  });
}

}  // namespace

void write_dollars(JsonWriter& w, Cents c) {
  // Whole dollars as integers keep "12" rather than "12.0" on the wire.
  if (c % 100 == 0) {
    w.Int64(c / 100);
    return;
  }
  if (c < 0 || c > MAX_CENTS) {
    w.Double(dollars_from_cents(c));
    return;
  }
  // Dollars, a point and the cents without a trailing zero: the digits the shortest form of
  // the double shows, written without going through one (a list writes hundreds of amounts).
  char text[24];
  auto [end, ec] = std::to_chars(text, text + sizeof text, c / 100);
  const auto cents = static_cast<int>(c % 100);
  *end++ = '.';
  *end++ = static_cast<char>('0' + cents / 10);
  if (cents % 10 != 0) *end++ = static_cast<char>('0' + cents % 10);
  w.PlainNumber(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void write(JsonWriter& w, const ReturnRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const RmaRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const InspectionRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const RefundRecord& r) { write_record(w, r); }

void write_return_row(JsonWriter& w, const RowView& row) { write_row<ReturnRecord>(w, row); }

void write(JsonWriter& w, const ReturnStats& s) { write_record(w, s); }
void write(JsonWriter& w, const RmaStats& s) { write_record(w, s); }
void write(JsonWriter& w, const RefundStats& s) { write_record(w, s); }
void write(JsonWriter& w, const InspectionStats& s) { write_record(w, s); }

void write(JsonWriter& w, const RmaValidation& v) {
  w.StartObject();
  str(w, "rmaNumber", v.rma_number);
  flag(w, "valid", v.valid);
  str(w, "status", v.status);
  instant(w, "expiresAt", v.expires_at);
  key(w, "reason");
  if (v.reason)
    w.String(v.reason->data(), static_cast<rapidjson::SizeType>(v.reason->size()));
  else
    w.Null();
  w.EndObject();
}

}  // namespace kestrix::api
