import type { Grade } from "./inspection-codes";
import type { ReturnReason, ReturnStatus } from "./return-codes";

// A count map may lack a code or hold codes the tables do not know; readers treat a missing code as 0.
export type CountMap<K extends string> = Partial<Record<K, number>> & Record<string, number | undefined>;

export interface ReturnStats {
  totalReturns: number;
  receivedToday: number;
  inInspection: number;
  byStatus: CountMap<ReturnStatus>;
  byReason: CountMap<ReturnReason>;
  avgProcessingDays?: number | null;
  totalRefunded: number;
  totalRestockingFees: number;
}

export interface RmaStats {
  activeRMAs: number;
  totalIssued: number;
  avgDaysToReturn?: number | null;
}

export interface RefundStats {
  pendingAmount: number;
  processedToday: number;
  avgRefundAmount: number;
  totalRefunds: number;
  totalAmount: number;
}

export interface InspectionStats {
  todayCount: number;
  /** Drawn in the map's own key order. */
  byGrade: CountMap<Grade>;
  totalInspections: number;
  /** Percentage from 0 to 100. */
  functionalRate?: number | null;
}
