/*
 * Builds the accounting CSV. read_day_range turns two YYYY-MM-DD texts into a half-open
 * millisecond range; write_refunds_csv walks the store's processed refunds in it, appending one
 * line per row to a text block that goes to the caller's sink each time it reaches BLOCK. Every
 * value passes through csv_cell, amounts first through decimal_amount and instants through
 * iso_utc, so each line carries the header's fifteen columns.
 */
#include "api/refunds_csv.hpp"

#include <chrono>

namespace kestrix::api {

namespace {

// The column order must match append_row's cells one for one; the header ends in CRLF like every
// row.
constexpr std::string_view HEADER =
    "rmaNumber,refundId,type,originalAmount,restockingFee,shippingCost,netAmount,method,transactionId,"
    "approvedBy,approvedAt,approvedDesk,processedBy,processedAt,processedDesk\r\n";

// Hands the text on in blocks of this size: few writes, little memory.
constexpr std::size_t BLOCK = 32 * 1024;

std::optional<Millis> read_day(std::string_view text) {
  // Exactly YYYY-MM-DD: a bare year, a time or an offset would leave the day open to reading.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Each part is built digit by digit; a month or day that is all digits but out of the calendar,
  // such as 00, is caught by day.ok() below.
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  using namespace std::chrono;
  const year_month_day day{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                           std::chrono::day{static_cast<unsigned>(parts[2])}};
  if (!day.ok()) return std::nullopt;
  // sys_days counts days since the Unix epoch, so the product is the first millisecond of that UTC
  // day.
  return sys_days{day}.time_since_epoch().count() * MILLIS_PER_DAY;
}

void cell(std::string& line, std::string_view text) {
  line += csv_cell(text);
  line += ',';
}
void optional_cell(std::string& line, const std::optional<std::string>& text) {
  // An absent value and an empty text both come out as an empty cell.
  cell(line, text ? std::string_view(*text) : std::string_view());
}
void instant_cell(std::string& line, const std::optional<Millis>& at) { cell(line, at ? iso_utc(*at) : std::string()); }

void append_row(std::string& out, const ProcessedRefundRow& r) {
  cell(out, r.rma_number);
  cell(out, r.refund_id);
  cell(out, codes::name(r.refund_type));
  cell(out, decimal_amount(r.original_amount));
  cell(out, decimal_amount(r.restocking_fee));
  cell(out, decimal_amount(r.shipping_refund));
  cell(out, decimal_amount(r.net_refund));
  optional_cell(out, r.refund_method);
  optional_cell(out, r.transaction_id);
  optional_cell(out, r.approved_by);
  instant_cell(out, r.approved_at);
  optional_cell(out, r.approved_desk);
  optional_cell(out, r.processed_by);
  instant_cell(out, r.processed_at);
  optional_cell(out, r.processed_desk);
  // Every cell appended a trailing comma; turning the last one into '\r' and adding '\n' ends the
  // line in CRLF with no separator after the final column.
  out.back() = '\r';
  out += '\n';
}

}  // namespace

Result<DayRange> read_day_range(const std::optional<std::string>& from, const std::optional<std::string>& to) {
  if (!from) return bad_input("from is required (YYYY-MM-DD)");
  if (!to) return bad_input("to is required (YYYY-MM-DD)");
  const auto first = read_day(*from);
  if (!first) return bad_input("from must be a date written YYYY-MM-DD");
  const auto last = read_day(*to);
  if (!last) return bad_input("to must be a date written YYYY-MM-DD");
  // Equal days are allowed and give a range one day long.
  if (*first > *last) return bad_input("from must not be after to");
  // Adding a day to the last midnight makes `to` inclusive: from and to on the same day give until
  // - from = MILLIS_PER_DAY.
  return DayRange{*first, *last + MILLIS_PER_DAY};
}

std::string csv_cell(std::string_view text) {
  std::string out;
  // The apostrophe is added before the quoting test, so it ends up inside the quotes when the cell
  // is quoted.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) out += '\'';
  out += text;
  // Quoting doubles each quote: a"b becomes "a""b" with the outer quotes added.
  if (out.find_first_of(",\"\r\n") == std::string::npos) return out;
  std::string quoted = "\"";
  for (char c : out) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string decimal_amount(Cents cents) {
  std::string out = cents < 0 ? "-" : "";
  // Working on the magnitude keeps the remainders non-negative: -1250 gives "-12.50", and 5 gives
  // 0 whole and digits 0 and 5, "0.05".
  const Cents whole = cents < 0 ? -cents : cents;
  out += std::to_string(whole / 100);
  out += '.';
  out += static_cast<char>('0' + whole % 100 / 10);
  out += static_cast<char>('0' + whole % 10);
  return out;
}

void write_refunds_csv(StoreSession& session, DayRange range, const std::function<bool(std::string_view)>& out) {
  std::string block(HEADER);
  bool open = true;
  session.for_each_processed_refund(range.from, range.until, [&](const ProcessedRefundRow& row) {
    append_row(block, row);
    // The block is handed on only once it holds at least BLOCK bytes, so a block can pass BLOCK by
    // up to one row.
    if (block.size() < BLOCK) return true;
    open = out(block);
    block.clear();
    return open;
  });
  // This last write carries the header too when the range holds too few rows to fill a block, so
  // an empty range still yields the header; it is skipped once the sink has refused.
  if (open) out(block);
}

}  // namespace kestrix::api
