import { formatCurrency, type InspectionStats, type RefundStats, type ReturnStats, type RmaStats } from "../../model";
import { figure, formatAverageDays, formatRate } from "./dashboard-figures";

export interface DashboardStats {
  returns?: ReturnStats;
  rmas?: RmaStats;
  refunds?: RefundStats;
  inspections?: InspectionStats;
}

/** The four average figures in a two-by-two grid of boxes. */
export function DashboardProcessingMetrics({ stats }: { stats: DashboardStats }) {
  const metrics = [
    ["Avg Processing Time", formatAverageDays(stats.returns?.avgProcessingDays)],
    ["Avg Days to Return", formatAverageDays(stats.rmas?.avgDaysToReturn)],
    ["Avg Refund Amount", formatCurrency(figure(stats.refunds?.avgRefundAmount))],
    ["Functional Rate", formatRate(stats.inspections?.functionalRate)],
  ] as const;
  return (
    <div className="grid min-h-0 flex-1 grid-cols-2 grid-rows-2 gap-4">
      {metrics.map(([caption, value]) => (
        <div key={caption} className="rounded-lg bg-bg-tertiary p-3">
          <p className="mb-1 text-xs text-text-muted">{caption}</p>
          <p className="text-xl font-bold text-text-primary">{value}</p>
        </div>
      ))}
    </div>
  );
}
