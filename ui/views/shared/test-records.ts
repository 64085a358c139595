// Records as the service sends them, for the tests of the inspections and refunds pages.
import type { InspectionRecord, RefundRecord, ReturnRecord } from "../../model";

export function returnRecord(fields: Partial<ReturnRecord> = {}): ReturnRecord {
  return {
    id: 101,
    rmaNumber: "RMA-2026-000101",
    status: "RECEIVED",
    type: "CUSTOMER_RETURN",
    reason: "DEFECTIVE",
    customerName: "Ada Moss",
    originalPrice: 49.99,
    createdAt: "2026-03-01T10:00:00.000Z",
    updatedAt: "2026-03-02T10:00:00.000Z",
    receivedAt: "2026-03-05T12:00:00.000Z",
    ...fields,
  };
}

/** `count` awaiting returns with ids 1.. and numbers RMA-Q-1.. in queue order. */
export function returnQueue(count: number, fields: Partial<ReturnRecord> = {}): ReturnRecord[] {
  return Array.from({ length: count }, (_, i) =>
    returnRecord({ id: i + 1, rmaNumber: `RMA-Q-${i + 1}`, customerName: `Customer ${i + 1}`, ...fields }),
  );
}

export function inspectionRecord(fields: Partial<InspectionRecord> = {}): InspectionRecord {
  return {
    id: 201,
    inspectionId: "INS-2026-000201",
    rmaNumber: "RMA-2026-000201",
    inspectedBy: "Dana Ortiz",
    inspectedAt: "2026-03-07T12:00:00.000Z",
    grade: "B",
    isFunctional: true,
    hasOriginalPackaging: false,
    hasAllAccessories: false,
    hasPhysicalDamage: false,
    recommendedDisposition: "RESTOCK",
    ...fields,
  };
}

export function refundRecord(fields: Partial<RefundRecord> = {}): RefundRecord {
  return {
    id: 301,
    refundId: "REF-2026-000301",
    rmaNumber: "RMA-2026-000301",
    status: "APPROVED",
    refundType: "FULL",
    createdAt: "2026-03-07T12:00:00.000Z",
    originalAmount: 40,
    refundAmount: 40,
    restockingFee: 0,
    shippingRefund: 0,
    netRefund: 40,
    approvedBy: "Sam Reed",
    approvedAt: "2026-03-07T12:00:00.000Z",
    ...fields,
  };
}
