#include "api/json_out.hpp"

#include <cmath>
#include <cstring>

#include "domain/codes.hpp"
#include "domain/record_fields.hpp"
#include "domain/stats_fields.hpp"

namespace kestrix::api {

namespace {

void key(JsonWriter& w, const char* k) { w.Text(k, std::strlen(k)); }

void str(JsonWriter& w, const char* k, const std::string& v) {
  w.Text(k, std::strlen(k));
  w.Text(v.data(), v.size());
}
void str(JsonWriter& w, const char* k, const Text& v) {
  if (v) str(w, k, *v);
}
template <codes::Coded Code>
void str(JsonWriter& w, const char* k, Code c) {
  const auto name = codes::name(c);
  w.Text(k, std::strlen(k));
  w.Text(name.data(), name.size());
}
template <codes::Coded Code>
void str(JsonWriter& w, const char* k, const std::optional<Code>& c) {
  if (c) str(w, k, *c);
}
void money(JsonWriter& w, const char* k, Cents c) {
  w.Text(k, std::strlen(k));
  // Whole dollars as integers keep "12" rather than "12.0" on the wire.
  if (c % 100 == 0)
    w.Int64(c / 100);
  else
    w.Double(dollars_from_cents(c));
}
void money(JsonWriter& w, const char* k, const std::optional<Cents>& c) {
  if (c) money(w, k, *c);
}
void instant(JsonWriter& w, const char* k, Millis t) {
  IsoText text;
  iso_utc_into(t, text);
  w.Text(k, std::strlen(k));
  w.Text(text.data(), text.size());
}
void instant(JsonWriter& w, const char* k, const std::optional<Millis>& t) {
  if (t) instant(w, k, *t);
}
void count(JsonWriter& w, const char* k, std::int64_t n) {
  w.Text(k, std::strlen(k));
  w.Int64(n);
}
void flag(JsonWriter& w, const char* k, bool b) {
  w.Text(k, std::strlen(k));
  w.Bool(b);
}
// Averages and rates to two decimals: more precision than anyone reads, none of the noise.
void figure(JsonWriter& w, const char* k, const std::optional<double>& d) {
  if (!d) return;
  w.Text(k, std::strlen(k));
  w.Double(std::round(*d * 100.0) / 100.0);
}
template <codes::Coded Code>
void counts(JsonWriter& w, const char* k, const codes::CodeCounts<Code>& by_code) {
  w.Text(k, std::strlen(k));
  w.StartObject();
  for (auto code : codes::all<Code>()) {
    const auto name = codes::name(code);
    w.Text(name.data(), name.size());
    w.Int64(by_code[codes::index(code)]);
  }
  w.EndObject();
}

// A field as its kind writes it; absent optional fields are left out. Records and statistics
// answers alike are written from their field tables.
template <class Field, class T>
void write_field(JsonWriter& w, const Field& f, const T& v) {
  using fields::Kind;
  const char* k = f.wire.data();  // the tables' names are literals, so NUL-terminated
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

template <class Record>
void write_record(JsonWriter& w, const Record& r) {
  w.StartObject();
  fields::for_each<Record>([&](const auto& f) { write_field(w, f, r.*f.member); });
  w.EndObject();
}

}  // namespace

void write(JsonWriter& w, const ReturnRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const RmaRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const InspectionRecord& r) { write_record(w, r); }
void write(JsonWriter& w, const RefundRecord& r) { write_record(w, r); }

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
