import type { RecordId, Timestamp } from "./records";

/** What each audit action reads as in a return's history. */
export const HISTORY_ACTION_LABELS = {
  "return.create": "Return created",
  "return.update": "Return updated",
  "return.delete": "Return deleted",
  "rma.issue": "RMA issued",
  "rma.extend": "RMA extended",
  "rma.cancel": "RMA cancelled",
  "rma.receive": "Goods received",
  "inspection.create": "Inspected",
  "refund.approve": "Refund approved",
  "refund.deny": "Refund denied",
  "refund.process": "Refund paid",
} as const;
export type HistoryAction = keyof typeof HISTORY_ACTION_LABELS;

/** The captions of an entry's details, in the order they are shown. */
export const HISTORY_DETAIL_LABELS = {
  type: "Type",
  reason: "Reason",
  originalPrice: "Price",
  changed: "Changed",
  status: "Status",
  carrier: "Carrier",
  trackingNumber: "Tracking",
  days: "Days",
  location: "Location",
  grade: "Grade",
  disposition: "Disposition",
  refundType: "Refund",
  amount: "Amount",
  method: "Method",
  transactionId: "Transaction",
} as const;

/** One audit entry of a return, as GET /returns/{id}/history answers it. */
export interface HistoryEntry {
  at: Timestamp;
  action: HistoryAction;
  person: string;
  desk: string | null;
  rmaId: RecordId | null;
  inspectionId: RecordId | null;
  refundId: RecordId | null;
  details: Record<string, string | number>;
}
