/*
 * Defines the four row readers, each turning one result row into its record with from_row over
 * that record's column list.
 */
#include "store/postgres/pg_rows.hpp"

namespace kestrix::postgres {

ReturnRecord read_return(const Row& row) { return from_row<ReturnRecord>(row); }
RmaRecord read_rma(const Row& row) { return from_row<RmaRecord>(row); }
InspectionRecord read_inspection(const Row& row) { return from_row<InspectionRecord>(row); }
RefundRecord read_refund(const Row& row) { return from_row<RefundRecord>(row); }

}  // namespace kestrix::postgres
