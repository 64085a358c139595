import type {
  RefundApproveFullRequest,
  RefundApproveRequest,
  RefundProcessRequest,
  RefundType,
  ReturnRecord,
} from "../../model";
import { readEntryNumber, readEntryNumberOrZero } from "../shared/entry-number";

/** What the approve form holds; amounts stay as typed texts until they are used. */
export interface ApprovalEntries {
  refundType: RefundType;
  refundAmount: string;
  restockingFee: string;
  shippingRefund: string;
  approvedBy: string;
  notes: string;
}

export interface PaymentEntries {
  processedBy: string;
  refundMethod: string;
  transactionId: string;
  notes: string;
}

/** The net amount previewed while a partial refund is entered; empty entries count as 0, nothing is rounded. */
export function netPreview(entries: ApprovalEntries): number {
  return (
    readEntryNumberOrZero(entries.refundAmount) -
    readEntryNumberOrZero(entries.restockingFee) +
    readEntryNumberOrZero(entries.shippingRefund)
  );
}

/**
 * A full refund names no amounts: the service refunds the price, and the shipping cost
 * when a shipping refund was entered (possibly under another type before switching back).
 */
export function fullApprovalRequest(target: ReturnRecord, entries: ApprovalEntries): RefundApproveFullRequest {
  return {
    returnId: target.id,
    approvedBy: entries.approvedBy,
    includeShipping: readEntryNumber(entries.shippingRefund) > 0,
  };
}

/** An amount entry that reads as no number or as 0 is left out of the request. */
function optionalAmount<K extends string>(key: K, text: string): Partial<Record<K, number>> {
  const amount = readEntryNumber(text);
  return Number.isNaN(amount) || amount === 0 ? {} : ({ [key]: amount } as Record<K, number>);
}

/**
 * An approval with explicit amounts. An empty refund amount goes out as null: the
 * service, not the form, decides that an amount is missing.
 */
export function approvalRequest(target: ReturnRecord, entries: ApprovalEntries): RefundApproveRequest {
  const refundAmount = readEntryNumber(entries.refundAmount);
  return {
    returnId: target.id,
    refundType: entries.refundType as RefundApproveRequest["refundType"],
    refundAmount: Number.isNaN(refundAmount) ? null : refundAmount,
    ...optionalAmount("restockingFee", entries.restockingFee),
    ...optionalAmount("shippingRefund", entries.shippingRefund),
    approvedBy: entries.approvedBy,
    ...(entries.notes !== "" && { notes: entries.notes }),
  };
}

export function paymentRequest(entries: PaymentEntries): RefundProcessRequest {
  return {
    processedBy: entries.processedBy,
    ...(entries.refundMethod !== "" && { refundMethod: entries.refundMethod as RefundProcessRequest["refundMethod"] }),
    ...(entries.transactionId !== "" && { transactionId: entries.transactionId }),
    ...(entries.notes !== "" && { notes: entries.notes }),
  };
}
