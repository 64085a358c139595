/*
 * Defines the four row readers declared in rows.hpp, each turning the current row of a stepped
 * statement into its record through from_row.
 */
#include "store/sqlite/rows.hpp"

namespace kestrix::sqlite {

ReturnRecord read_return(const Statement& row) { return from_row<ReturnRecord>(row); }
RmaRecord read_rma(const Statement& row) { return from_row<RmaRecord>(row); }
InspectionRecord read_inspection(const Statement& row) { return from_row<InspectionRecord>(row); }
RefundRecord read_refund(const Statement& row) { return from_row<RefundRecord>(row); }

}  // namespace kestrix::sqlite
