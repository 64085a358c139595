import type { BadgeStyle } from "./badge-style";

export const RETURN_REASON_LABELS = {
  DEFECTIVE: "Defective",
  WRONG_ITEM: "Wrong Item Sent",
  NOT_AS_DESCRIBED: "Not as Described",
  CHANGED_MIND: "Changed Mind",
  ARRIVED_LATE: "Arrived Late",
  DAMAGED_IN_SHIPPING: "Damaged in Shipping",
  MISSING_PARTS: "Missing Parts",
  OTHER: "Other",
} as const;
export type ReturnReason = keyof typeof RETURN_REASON_LABELS;

export const RETURN_STATUS_LABELS = {
  REQUESTED: "Requested",
  RMA_ISSUED: "RMA Issued",
  IN_TRANSIT: "In Transit",
  RECEIVED: "Received",
  INSPECTING: "Inspecting",
  APPROVED: "Approved",
  DENIED: "Denied",
  REFUNDED: "Refunded",
  RESTOCKED: "Restocked",
  DISPOSED: "Disposed",
} as const;
export type ReturnStatus = keyof typeof RETURN_STATUS_LABELS;

// Class names are written out in full so that the stylesheet build finds them.
export const RETURN_STATUS_STYLES: Readonly<Record<ReturnStatus, BadgeStyle>> = {
  REQUESTED: "bg-yellow-500/20 text-yellow-400 border-yellow-500/30",
  RMA_ISSUED: "bg-blue-500/20 text-blue-400 border-blue-500/30",
  IN_TRANSIT: "bg-purple-500/20 text-purple-400 border-purple-500/30",
  RECEIVED: "bg-cyan-500/20 text-cyan-400 border-cyan-500/30",
  INSPECTING: "bg-orange-500/20 text-orange-400 border-orange-500/30",
  APPROVED: "bg-green-500/20 text-green-400 border-green-500/30",
  DENIED: "bg-red-500/20 text-red-400 border-red-500/30",
  REFUNDED: "bg-emerald-500/20 text-emerald-400 border-emerald-500/30",
  RESTOCKED: "bg-teal-500/20 text-teal-400 border-teal-500/30",
  DISPOSED: "bg-gray-500/20 text-gray-400 border-gray-500/30",
};

export const RETURN_TYPE_LABELS = {
  CUSTOMER_RETURN: "Customer Return",
  SUPPLIER_RETURN: "Supplier Return",
  // The service's code says "return", the desk calls it a transfer.
  INTERNAL_RETURN: "Internal Transfer",
} as const;
export type ReturnType = keyof typeof RETURN_TYPE_LABELS;
