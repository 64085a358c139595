/*
 * Appends one field of a COPY text row, escaping each character as it is copied.
 */
#include "store/postgres/pg_copy_text.hpp"

namespace kestrix::postgres {

void append_copy_field(std::string& row, std::optional<std::string_view> value, bool first) {
  if (!first) row += '\t';
  if (!value) {
    row += "\\N";
    return;
  }
  // Each character is escaped once, so a value a, tab, b becomes a, backslash, t, b.
  for (char c : *value) {
    switch (c) {
      case '\\': row += "\\\\"; break;
      case '\t': row += "\\t"; break;
      case '\n': row += "\\n"; break;
      case '\r': row += "\\r"; break;
      default: row += c;
    }
  }
}

}  // namespace kestrix::postgres
