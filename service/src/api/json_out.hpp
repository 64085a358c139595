#pragma once
// Writes records as the wire shows them: amounts in dollars, instants as ISO 8601 UTC, absent
// optional fields left out.
#include <string>
#include <vector>

#include "domain/records.hpp"
#include "domain/requests.hpp"
#include "http/json_writer.hpp"
#include "store/row_view.hpp"

namespace kestrix::api {

using http::JsonBuffer;
using http::JsonWriter;

void write(JsonWriter& w, const ReturnRecord& r);
void write(JsonWriter& w, const RmaRecord& r);
void write(JsonWriter& w, const InspectionRecord& r);
void write(JsonWriter& w, const RefundRecord& r);
// A row of the record's column list, written as the record it holds would be (for each of the
// four records).
template <class Record>
void write_row(JsonWriter& w, const RowView& row);
void write(JsonWriter& w, const ReturnStats& s);
void write(JsonWriter& w, const RmaStats& s);
void write(JsonWriter& w, const RefundStats& s);
void write(JsonWriter& w, const InspectionStats& s);
void write(JsonWriter& w, const RmaValidation& v);
// An amount as a JSON number of dollars: "12" for whole dollars, else as RapidJSON's shortest
// form of the double shows it ("694.77", "12.5").
void write_dollars(JsonWriter& w, Cents c);

template <class T>
std::string to_json(const T& value) {
  JsonBuffer buf;
  JsonWriter w(buf);
  write(w, value);
  return {buf.GetString(), buf.GetSize()};
}

template <class T>
std::string to_json(const std::vector<T>& values) {
  JsonBuffer buf(nullptr, 512 * (values.size() + 1));
  JsonWriter w(buf);
  w.StartArray();
  for (const auto& v : values) write(w, v);
  w.EndArray();
  return {buf.GetString(), buf.GetSize()};
}

}  // namespace kestrix::api
