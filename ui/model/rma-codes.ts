import { CircleCheckBig } from "lucide-react";
import { CircleX } from "lucide-react";
import { Package } from "lucide-react";
import { TriangleAlert } from "lucide-react";
import type { LucideIcon } from "lucide-react";
import type { BadgeStyle } from "./badge-style";

// RMA statuses have no label table: badges show the code itself.
export const RMA_STATUS_STYLES = {
  ACTIVE: "bg-green-500/20 text-green-400 border-green-500/30",
  USED: "bg-blue-500/20 text-blue-400 border-blue-500/30",
  EXPIRED: "bg-red-500/20 text-red-400 border-red-500/30",
  CANCELLED: "bg-gray-500/20 text-gray-400 border-gray-500/30",
} as const satisfies Record<string, BadgeStyle>;
export type RmaStatus = keyof typeof RMA_STATUS_STYLES;

export const RMA_STATUS_ICONS: Readonly<Record<RmaStatus, LucideIcon>> = {
  ACTIVE: CircleCheckBig,
  USED: Package,
  EXPIRED: TriangleAlert,
  CANCELLED: CircleX,
};

export const CARRIER_LABELS = {
  USPS: "USPS",
  UPS: "UPS",
  FEDEX: "FedEx",
  DHL: "DHL",
  OTHER: "Other",
} as const;
export type Carrier = keyof typeof CARRIER_LABELS;
