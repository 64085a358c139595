#include "api/json_out.hpp"

#include <rapidjson/internal/dtoa.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <tuple>
#include <utility>

#include "domain/codes.hpp"
#include "domain/record_fields.hpp"
#include "domain/stats_fields.hpp"
#include "store/record_rows.hpp"

namespace kestrix::api {

namespace {

using http::ObjectWriter;

// The digits of an amount in dollars: "12" for whole dollars, else the dollars, a point and the
// cents without a trailing zero (the digits the shortest form of the double shows, written
// without going through one: a list writes hundreds of amounts). Out of the stored range, the
// double's own shortest form. Answers the end of what it wrote; `out` holds 32 characters.
char* dollars_into(Cents c, char* out) {
  if (c % 100 == 0) return std::to_chars(out, out + 32, c / 100).ptr;
  if (c < 0 || c > MAX_CENTS) return rapidjson::internal::dtoa(dollars_from_cents(c), out);
  char* end = std::to_chars(out, out + 32, c / 100).ptr;
  const auto cents = static_cast<int>(c % 100);
  *end++ = '.';
  *end++ = static_cast<char>('0' + cents / 10);
  if (cents % 10 != 0) *end++ = static_cast<char>('0' + cents % 10);
  return end;
}

// Member names come from the field tables or from this file: letters only, so they are
// written without a look (the tables are checked below, when this file compiles).
template <class Name>
void str(ObjectWriter& o, const Name& k, std::string_view v) {
  o.name(k);
  o.text(v);
}
template <class Name>
void str(ObjectWriter& o, const Name& k, const std::string& v) { str(o, k, std::string_view(v)); }
template <class Name>
void str(ObjectWriter& o, const Name& k, const Text& v) {
  if (v) str(o, k, *v);
}
template <class Name>
void str(ObjectWriter& o, const Name& k, const std::optional<std::string_view>& v) {
  if (v) str(o, k, *v);
}
template <class Name, codes::Coded Code>
void str(ObjectWriter& o, const Name& k, Code c) {
  o.name(k);
  o.plain_text(codes::name(c));
}
template <class Name, codes::Coded Code>
void str(ObjectWriter& o, const Name& k, const std::optional<Code>& c) {
  if (c) str(o, k, *c);
}
template <class Name>
void money(ObjectWriter& o, const Name& k, Cents c) {
  o.name(k);
  char text[32];
  o.raw(std::string_view(text, static_cast<std::size_t>(dollars_into(c, text) - text)));
}
template <class Name>
void money(ObjectWriter& o, const Name& k, const std::optional<Cents>& c) {
  if (c) money(o, k, *c);
}
template <class Name>
void instant(ObjectWriter& o, const Name& k, Millis t) {
  IsoText text;
  iso_utc_into(t, text);
  o.name(k);
  // Digits and punctuation only.
  o.plain_text(std::string_view(text.data(), text.size()));
}
template <class Name>
void instant(ObjectWriter& o, const Name& k, const std::optional<Millis>& t) {
  if (t) instant(o, k, *t);
}
template <class Name>
void count(ObjectWriter& o, const Name& k, std::int64_t n) {
  o.name(k);
  o.integer(n);
}
template <class Name>
void flag(ObjectWriter& o, const Name& k, bool b) {
  o.name(k);
  o.boolean(b);
}
// Averages and rates to two decimals: more precision than anyone reads, none of the noise.
template <class Name>
void figure(ObjectWriter& o, const Name& k, const std::optional<double>& d) {
  if (!d) return;
  o.name(k);
  const double shown = std::round(*d * 100.0) / 100.0;
  // An average of nothing has no figure; JSON has no NaN.
  if (!std::isfinite(shown)) return o.null();
  char text[32];
  o.raw(std::string_view(text, static_cast<std::size_t>(rapidjson::internal::dtoa(shown, text) - text)));
}
template <codes::Coded Code, class Name>
void counts(ObjectWriter& o, const Name& k, const codes::CodeCounts<Code>& by_code) {
  o.name(k);
  ObjectWriter inner(o.buffer());
  for (auto code : codes::all<Code>()) count(inner, codes::name(code), by_code[codes::index(code)]);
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

// Codes are written as they are, as values and as the member names of counts by code.
template <codes::Coded... Code>
constexpr bool code_names_are_plain() {
  bool plain = true;
  ((std::ranges::for_each(codes::Table<Code>::names,
                          [&](std::string_view n) { plain = plain && !http::needs_escaping(n.data(), n.size()); })),
   ...);
  return plain;
}
static_assert(code_names_are_plain<ReturnStatus, ReturnReason, ReturnType, RmaStatus, Grade, Disposition, RefundStatus,
                                   RefundType, Carrier>(),
              "a code's wire name would need escaping");

// A field as its kind writes it; absent optional fields are left out. Records and statistics
// answers alike are written from their field tables.
template <class Name, class Field, class T>
void write_field(ObjectWriter& w, const Name& k, const Field&, const T& v) {
  using fields::Kind;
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

// `,"wire":` of the field at `I` in the record's table, made when this file compiles: a name of
// known length is copied in a few moves.
template <class Record, std::size_t I>
constexpr auto member_name = [] {
  constexpr std::string_view wire = std::get<I>(fields::Table<Record>::all).wire;
  std::array<char, wire.size() + 4> out{};
  out[0] = ',';
  out[1] = '"';
  for (std::size_t i = 0; i < wire.size(); ++i) out[i + 2] = wire[i];
  out[wire.size() + 2] = '"';
  out[wire.size() + 3] = ':';
  return out;
}();

template <class Record, class Value, std::size_t... I>
void write_members(ObjectWriter& o, const Value& value, std::index_sequence<I...>) {
  constexpr const auto& all = fields::Table<Record>::all;
  (write_field(o, member_name<Record, I>, std::get<I>(all), value(std::get<I>(all), static_cast<int>(I))), ...);
}

// The record's fields in table order, each value as `value(field, column)` gives it: from a
// record's members, or from a row of its columns read in place.
template <class Record, class Value>
void write_fields(JsonWriter& w, const Value& value) {
  w.Object([&](JsonBuffer& out) {
    ObjectWriter o(out);
    write_members<Record>(o, value, std::make_index_sequence<fields::count<Record>>());
  });
}

template <class Record>
void write_record(JsonWriter& w, const Record& r) {
  write_fields<Record>(w, [&r](const auto& f, int) -> const auto& { return r.*f.member; });
}

}  // namespace

template <class Record>
void write_row(JsonWriter& w, const RowView& row) {
  write_fields<Record>(w, [&row](const auto& f, int col) {
    return column_view<typename std::remove_cvref_t<decltype(f)>::value_type>(row, col, f.column);
  });
}
template void write_row<ReturnRecord>(JsonWriter&, const RowView&);
template void write_row<RmaRecord>(JsonWriter&, const RowView&);
template void write_row<InspectionRecord>(JsonWriter&, const RowView&);
template void write_row<RefundRecord>(JsonWriter&, const RowView&);

void write_dollars(JsonWriter& w, Cents c) {
  char text[32];
  w.PlainNumber(std::string_view(text, static_cast<std::size_t>(dollars_into(c, text) - text)));
}

void write(JsonWriter& w, const ReturnRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const RmaRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const InspectionRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const RefundRecord& r) { write_record(w, r); }

void write(JsonWriter& w, const ReturnStats& s) { write_record(w, s); }
void write(JsonWriter& w, const RmaStats& s) { write_record(w, s); }
void write(JsonWriter& w, const RefundStats& s) { write_record(w, s); }
void write(JsonWriter& w, const InspectionStats& s) { write_record(w, s); }

void write(JsonWriter& w, const RmaValidation& v) {
  w.Object([&](JsonBuffer& out) {
    ObjectWriter o(out);
    str(o, "rmaNumber", v.rma_number);
    flag(o, "valid", v.valid);
    str(o, "status", v.status);
    instant(o, "expiresAt", v.expires_at);
    o.name("reason");
    if (v.reason)
      o.text(*v.reason);
    else
      o.null();
  });
}

}  // namespace kestrix::api
