// The bulk copy's row format: every value arrives as written, whatever characters it holds.
#include <gtest/gtest.h>

#include "store/postgres/pg_copy_text.hpp"

namespace kestrix::postgres {

// A null field is written as \N, and a text that reads \N gets its backslash doubled, so it is not
// taken for a null. Tab, newline, carriage return and backslash become two-character escapes,
// while non-ASCII bytes pass unchanged.
TEST(PgCopyText, EscapesWhatTheFormatReserves) {
  const std::pair<std::optional<std::string_view>, const char*> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {std::nullopt, "\\N"},
      {"\\N", "\\\\N"},
      {"a\tb", "a\\tb"},
      {"line\nnext\r\n", "line\\nnext\\r\\n"},
      {"back\\slash", "back\\\\slash"},
      {"Zoë Ångström", "Zoë Ångström"},
  };
  for (const auto& [value, written] : cases) {
    std::string row;
    // true marks the row's first field, which gets no tab before it.
    append_copy_field(row, value, true);
    EXPECT_EQ(row, written) << written;
  }
}

// A false third argument puts a tab before the field, and end_copy_row ends the row with a
// newline.
TEST(PgCopyText, SeparatesFieldsAndEndsRows) {
  std::string row;
  append_copy_field(row, "1", true);
  append_copy_field(row, std::nullopt, false);
  append_copy_field(row, "x", false);
  end_copy_row(row);
  EXPECT_EQ(row, "1\t\\N\tx\n");
}

}  // namespace kestrix::postgres
