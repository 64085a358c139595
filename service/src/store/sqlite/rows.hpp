#pragma once
// Row readers, one per record, over the column lists of store/record_rows.hpp (derived from the records' field tables).
#include <functional>
#include <vector>

#include "store/record_rows.hpp"
#include "store/row_view.hpp"
#include "store/sqlite/connection.hpp"

namespace kestrix::sqlite {

ReturnRecord read_return(const Statement& st);
void read_return_into(const Statement& st, ReturnRecord& r);
RmaRecord read_rma(const Statement& st);
InspectionRecord read_inspection(const Statement& st);
RefundRecord read_refund(const Statement& st);

template <class Record, class Reader>
std::vector<Record> read_all(Statement& st, Reader reader) {
  std::vector<Record> out;
  while (st.step()) out.push_back(reader(st));
  return out;
}

// Every row the statement gives, seen in place, until `visit` answers false.
inline void each_row(Statement& st, const std::function<bool(const RowView&)>& visit) {
  const RowViewOf<Statement> row(st);
  while (st.step())
    if (!visit(row)) return;
}

template <class Record, class Reader>
std::optional<Record> read_one(Statement& st, Reader reader) {
  if (!st.step()) return std::nullopt;
  return reader(st);
}

}  // namespace kestrix::sqlite
