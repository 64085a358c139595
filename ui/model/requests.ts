import type { Disposition, Grade } from "./inspection-codes";
import type { RecordId } from "./records";
import type { RefundMethod, RefundStatus, RefundType } from "./refund-codes";
import type { ReturnReason, ReturnStatus, ReturnType } from "./return-codes";

// Field order in these records is the order in which they go on the wire.

export interface ReturnCreateRequest {
  type: ReturnType;
  customerName?: string;
  customerEmail?: string;
  orderId?: string;
  reason: ReturnReason;
  reasonDetails?: string;
  originalPrice: number;
  notes?: string;
}

export interface RmaReceiveRequest {
  receivedBy: string;
  returnLocation?: string;
  notes?: string;
}

export interface InspectionCreateRequest {
  returnId: RecordId;
  inspectedBy: string;
  grade: Grade;
  isFunctional: boolean;
  hasOriginalPackaging: boolean;
  hasAllAccessories: boolean;
  hasPhysicalDamage: boolean;
  damageDescription?: string;
  recommendedDisposition: Disposition;
  notes?: string;
}

export interface QuickInspectionRequest {
  returnId: RecordId;
  inspectedBy: string;
  grade: Grade;
  notes?: string;
}

export interface RefundApproveRequest {
  returnId: RecordId;
  refundType: Exclude<RefundType, "FULL" | "NONE">;
  /** null when the operator's entry was empty or not a number. */
  refundAmount: number | null;
  /** Only above 0. */
  restockingFee?: number;
  /** Only above 0. */
  shippingRefund?: number;
  approvedBy: string;
  notes?: string;
}

export interface RefundApproveFullRequest {
  returnId: RecordId;
  approvedBy: string;
  includeShipping: boolean;
}

export interface RefundDenyRequest {
  returnId: RecordId;
  reason: string;
}

export interface RefundProcessRequest {
  processedBy: string;
  refundMethod?: RefundMethod;
  transactionId?: string;
  notes?: string;
}

export interface ReturnListQuery {
  status?: ReturnStatus;
  type?: ReturnType;
  reason?: ReturnReason;
  limit?: number;
}

export interface InspectionListQuery {
  grade?: Grade;
  limit?: number;
}

export interface RefundListQuery {
  status?: RefundStatus;
  type?: string;
  limit?: number;
}
