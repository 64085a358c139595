#pragma once
// Writes a JSON array record by record into a body sink, handing it on in blocks: a list of
// any length goes out without ever being whole in memory.
#include "api/json_out.hpp"
#include "http/message.hpp"

namespace kestrix::api {

class JsonArrayStream {
 public:
  explicit JsonArrayStream(http::BodySink& sink) : sink_(sink), writer_(buffer_) { writer_.StartArray(); }

  // A row of the record's column list. False once the client has gone: the caller stops reading.
  template <class Record>
  bool add_row(const RowView& row) {
    return add([&row](JsonWriter& w) { write_row<Record>(w, row); });
  }

  // An element that `write(writer)` writes whole; false once the client has gone.
  template <class Write>
  bool add(Write&& write) {
    write(writer_);
    return buffer_.GetSize() < BLOCK || flush();
  }

  // Closes the array and hands on the rest; false when the client has gone.
  bool finish() {
    writer_.EndArray();
    return flush();
  }

 private:
  static constexpr std::size_t BLOCK = 32 * 1024;

  bool flush() {
    const bool open = sink_.write({buffer_.GetString(), buffer_.GetSize()});
    // The writer keeps only its nesting; the text already handed on can go.
    buffer_.Clear();
    return open;
  }

  http::BodySink& sink_;
  JsonBuffer buffer_;
  JsonWriter writer_;
};

}  // namespace kestrix::api
