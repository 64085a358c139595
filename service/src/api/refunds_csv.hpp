#pragma once
// The refunds export for accounting: CSV (RFC 4180, UTF-8, CRLF, a header row) of the refunds
// processed in a range of UTC days. Shared by GET /ravix/refunds/export and the
// `kestrix-service export refunds` command, so both write the same bytes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "domain/clock.hpp"
#include "domain/errors.hpp"
#include "store/store.hpp"

namespace kestrix::api {

// [from, until): midnight UTC of the first day to midnight after the last.
struct DayRange {
  Millis from = 0;
  Millis until = 0;
};

// `from` and `to` as YYYY-MM-DD, both days included. A bad input error names what is wrong.
Result<DayRange> read_day_range(const std::optional<std::string>& from, const std::optional<std::string>& to);

// One cell as a spreadsheet reads it back: quoted where it holds a comma, a quote or a line
// break, and with a leading ' where it would otherwise start a formula (=, +, -, @, tab, CR).
std::string csv_cell(std::string_view text);

// Cents as decimal currency with two decimals: 1250 → "12.50".
std::string decimal_amount(Cents cents);

// Writes the header and one line per refund processed in `range`, in processing order, handing
// the text on in blocks; stops early once `out` answers false (the reader has gone).
void write_refunds_csv(StoreSession& session, DayRange range, const std::function<bool(std::string_view)>& out);

}  // namespace kestrix::api
