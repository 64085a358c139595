#pragma once
// Row readers, one per record, over the column lists of store/record_rows.hpp (derived from the records' field tables).
#include "store/postgres/pg_connection.hpp"
#include "store/record_rows.hpp"

namespace kestrix::postgres {

ReturnRecord read_return(const Row& row);
RmaRecord read_rma(const Row& row);
InspectionRecord read_inspection(const Row& row);
RefundRecord read_refund(const Row& row);

template <class Record, class Reader>
std::vector<Record> read_all(const Rows& rows, Reader reader) {
  std::vector<Record> out;
  out.reserve(static_cast<std::size_t>(rows.size()));
  for (int i = 0; i < rows.size(); ++i) out.push_back(reader(Row{rows, i}));
  return out;
}

template <class Record, class Reader>
std::optional<Record> read_one(const Rows& rows, Reader reader) {
  if (rows.size() == 0) return std::nullopt;
  return reader(Row{rows, 0});
}

}  // namespace kestrix::postgres
