export { lookupCode, tableCodes, tableEntries } from "./code-lookup";
export { badgeTextColor } from "./badge-style";
export type { BadgeStyle } from "./badge-style";
export { RETURN_REASON_LABELS, RETURN_STATUS_LABELS, RETURN_STATUS_STYLES, RETURN_TYPE_LABELS } from "./return-codes";
export type { ReturnReason, ReturnStatus, ReturnType } from "./return-codes";
export { RMA_STATUS_STYLES, RMA_STATUS_ICONS, CARRIER_LABELS } from "./rma-codes";
export type { RmaStatus, Carrier } from "./rma-codes";
export { REFUND_TYPE_LABELS, REFUND_STATUS_STYLES, REFUND_STATUS_ICONS, REFUND_METHOD_OPTIONS } from "./refund-codes";
export type { RefundType, RefundStatus, RefundMethod } from "./refund-codes";
export {
  DISPOSITION_LABELS,
  GRADE_LABELS,
  GRADE_BADGE_STYLES,
  GRADE_BORDER_STYLES,
  GRADE_FILL_STYLES,
} from "./inspection-codes";
export type { Disposition, Grade } from "./inspection-codes";
export { formatCurrency, UNFORMATTABLE_TEXT } from "./format-currency";
export { formatDate, formatTime, parseIsoDateTime, NO_DATE_TEXT } from "./format-date";
export { HISTORY_ACTION_LABELS, HISTORY_DETAIL_LABELS } from "./history";
export type { HistoryAction, HistoryEntry } from "./history";
export type { RecordId, Timestamp, ReturnRecord, RmaRecord, InspectionRecord, RefundRecord } from "./records";
export type { CountMap, ReturnStats, RmaStats, RefundStats, InspectionStats } from "./stats";
export type {
  ReturnCreateRequest,
  RmaReceiveRequest,
  InspectionCreateRequest,
  QuickInspectionRequest,
  RefundApproveRequest,
  RefundApproveFullRequest,
  RefundDenyRequest,
  RefundProcessRequest,
  ReturnListQuery,
  InspectionListQuery,
  RefundListQuery,
} from "./requests";
