import { CircleCheckBig } from "lucide-react";
import { CircleX } from "lucide-react";
import { Clock } from "lucide-react";
import { DollarSign } from "lucide-react";
import type { LucideIcon } from "lucide-react";
import type { BadgeStyle } from "./badge-style";

export const REFUND_TYPE_LABELS = {
  FULL: "Full Refund",
  PARTIAL: "Partial Refund",
  STORE_CREDIT: "Store Credit",
  REPLACEMENT: "Replacement",
  NONE: "No Refund",
} as const;
export type RefundType = keyof typeof REFUND_TYPE_LABELS;

// Refund statuses have no label table: badges show the code itself.
export const REFUND_STATUS_STYLES = {
  PENDING: "bg-yellow-500/20 text-yellow-400 border-yellow-500/30",
  APPROVED: "bg-blue-500/20 text-blue-400 border-blue-500/30",
  PROCESSED: "bg-green-500/20 text-green-400 border-green-500/30",
  FAILED: "bg-red-500/20 text-red-400 border-red-500/30",
  CANCELLED: "bg-gray-500/20 text-gray-400 border-gray-500/30",
} as const satisfies Record<string, BadgeStyle>;
export type RefundStatus = keyof typeof REFUND_STATUS_STYLES;

export const REFUND_STATUS_ICONS: Readonly<Record<RefundStatus, LucideIcon>> = {
  PENDING: Clock,
  APPROVED: CircleCheckBig,
  PROCESSED: DollarSign,
  FAILED: CircleX,
  CANCELLED: CircleX,
};

// Values are sent as they stand (plain words, not codes); the empty first entry means
// "no method chosen" and keeps `refundMethod` out of the request.
export const REFUND_METHOD_OPTIONS = [
  { value: "", label: "Select method..." },
  { value: "Original Payment", label: "Original Payment Method" },
  { value: "PayPal", label: "PayPal" },
  { value: "Credit Card", label: "Credit Card" },
  { value: "Bank Transfer", label: "Bank Transfer" },
  { value: "Store Credit", label: "Store Credit" },
  { value: "Check", label: "Check" },
] as const;
export type RefundMethod = Exclude<(typeof REFUND_METHOD_OPTIONS)[number]["value"], "">;
