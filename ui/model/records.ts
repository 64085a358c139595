import type { Disposition, Grade } from "./inspection-codes";
import type { RefundStatus, RefundType } from "./refund-codes";
import type { ReturnReason, ReturnStatus, ReturnType } from "./return-codes";
import type { Carrier, RmaStatus } from "./rma-codes";

/**
 * The service's own identifier of a business record. The interface never reads into it:
 * it tells list entries apart by it and sends it back unchanged as `returnId`.
 */
export type RecordId = string | number;

/** ISO 8601 date-time text, in UTC ending in "Z" as the service sends it. */
export type Timestamp = string;

// Optional fields may come as absent, null or empty text; every reader has to allow all three.
type Optional<T> = T | null | undefined;

export interface ReturnRecord {
  id: RecordId;
  rmaNumber: string;
  status: ReturnStatus;
  type: ReturnType;
  reason: ReturnReason;
  reasonDetails?: Optional<string>;
  customerName?: Optional<string>;
  customerEmail?: Optional<string>;
  originalPrice: number;
  refundAmount?: Optional<number>;
  restockingFee?: Optional<number>;
  conditionOnReturn?: Optional<string>;
  returnTrackingNumber?: Optional<string>;
  /** Shown exactly as sent; not a code of the carrier table. */
  returnCarrier?: Optional<string>;
  notes?: Optional<string>;
  createdAt: Timestamp;
  updatedAt: Timestamp;
  receivedAt?: Optional<Timestamp>;
  inspectedAt?: Optional<Timestamp>;
}

export interface RmaRecord {
  id: RecordId;
  /** The return the record belongs to. */
  returnId?: RecordId;
  rmaNumber: string;
  status: RmaStatus;
  authorizedAt: Timestamp;
  authorizedBy: string;
  expiresAt: Timestamp;
  carrier?: Optional<Carrier>;
  returnTrackingNumber?: Optional<string>;
  returnInstructions?: Optional<string>;
  specialHandling?: Optional<string>;
}

export interface InspectionRecord {
  id: RecordId;
  /** The return the record belongs to. */
  returnId?: RecordId;
  inspectionId: string;
  rmaNumber: string;
  inspectedBy: string;
  inspectedAt: Timestamp;
  grade: Grade;
  // The four flags count as false when absent.
  isFunctional?: boolean;
  hasOriginalPackaging?: boolean;
  hasAllAccessories?: boolean;
  hasPhysicalDamage?: boolean;
  damageDescription?: Optional<string>;
  recommendedDisposition: Disposition;
  notes?: Optional<string>;
}

export interface RefundRecord {
  id: RecordId;
  /** The return the record belongs to. */
  returnId?: RecordId;
  refundId: string;
  rmaNumber: string;
  status: RefundStatus;
  refundType: RefundType;
  createdAt: Timestamp;
  originalAmount: number;
  refundAmount: number;
  restockingFee?: Optional<number>;
  shippingRefund?: Optional<number>;
  /** Refund amount less restocking fee plus shipping refund, as the service computed it. */
  netRefund: number;
  approvedBy?: Optional<string>;
  approvedAt?: Optional<Timestamp>;
  processedBy?: Optional<string>;
  processedAt?: Optional<Timestamp>;
  transactionId?: Optional<string>;
  notes?: Optional<string>;
}
