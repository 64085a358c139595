#include "store/sqlite/rows.hpp"

namespace kestrix::sqlite {

ReturnRecord read_return(const Statement& row) { return return_from_row(row); }
RmaRecord read_rma(const Statement& row) { return rma_from_row(row); }
InspectionRecord read_inspection(const Statement& row) { return inspection_from_row(row); }
RefundRecord read_refund(const Statement& row) { return refund_from_row(row); }

}  // namespace kestrix::sqlite
