#pragma once
// Rows in the text format of COPY: fields separated by tabs, rows ended by a newline, NULL as
// \N, and a backslash, tab, newline or carriage return inside a value escaped.
#include <optional>
#include <string>
#include <string_view>

namespace kestrix::postgres {

// Appends one field; `first` leaves out the separator before it.
void append_copy_field(std::string& row, std::optional<std::string_view> value, bool first);
inline void end_copy_row(std::string& row) { row += '\n'; }

}  // namespace kestrix::postgres
