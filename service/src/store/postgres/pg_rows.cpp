#include "store/postgres/pg_rows.hpp"

namespace kestrix::postgres {

ReturnRecord read_return(const Row& row) { return return_from_row(row); }
RmaRecord read_rma(const Row& row) { return rma_from_row(row); }
InspectionRecord read_inspection(const Row& row) { return inspection_from_row(row); }
RefundRecord read_refund(const Row& row) { return refund_from_row(row); }

}  // namespace kestrix::postgres
