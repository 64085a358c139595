import type { RefundRecord } from "../../model";

export interface RefundFigures {
  awaitingApproval: number;
  readyToProcess: number;
  pendingAmount: number;
  processedToday: number;
}

/**
 * Today's calendar date in UTC as YYYY-MM-DD. The service stamps times in UTC, so the
 * desk's "today" turns over at midnight UTC rather than at local midnight.
 */
export function utcDate(now: Date): string {
  return now.toISOString().slice(0, 10);
}

/** The four figures of the refunds page, always over the whole fetched lists. */
export function refundFigures(
  refunds: readonly RefundRecord[],
  awaitingCount: number,
  now: Date = new Date(),
): RefundFigures {
  const today = utcDate(now);
  const approved = refunds.filter((refund) => refund.status === "APPROVED");
  return {
    awaitingApproval: awaitingCount,
    readyToProcess: approved.length,
    pendingAmount: approved.reduce((sum, refund) => sum + refund.netRefund, 0),
    processedToday: refunds.filter(
      (refund) => typeof refund.processedAt === "string" && refund.processedAt.startsWith(today),
    ).length,
  };
}
