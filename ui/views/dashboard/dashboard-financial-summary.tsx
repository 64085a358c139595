import { formatCurrency } from "../../model";
import { TiltBody, TiltContainer, TiltLayer } from "../../kit";
import { figure } from "./dashboard-figures";
import type { DashboardStats } from "./dashboard-processing-metrics";

/** The money figures of returns and refunds on one wide tilting card. */
export function DashboardFinancialSummary({ stats }: { stats: DashboardStats }) {
  const figures = [
    ["Total Refunded", formatCurrency(figure(stats.returns?.totalRefunded)), "text-error"],
    ["Restocking Fees", formatCurrency(figure(stats.returns?.totalRestockingFees)), "text-success"],
    ["Total Refunds Processed", figure(stats.refunds?.totalRefunds), "text-text-primary"],
    ["Net Refund Amount", formatCurrency(figure(stats.refunds?.totalAmount)), "text-info"],
  ] as const;
  return (
    <TiltContainer containerClassName="w-full py-2" className="w-full">
      <TiltBody className="relative w-full rounded-xl border border-border bg-bg-card p-6">
        <TiltLayer translateZ={20} className="w-full">
          <h2 className="mb-4 text-lg font-semibold text-text-primary">Financial Summary</h2>
        </TiltLayer>
        <TiltLayer translateZ={30} className="grid w-full grid-cols-2 gap-4 md:grid-cols-4">
          {figures.map(([caption, value, colour]) => (
            <div key={caption}>
              <p className="mb-1 text-sm text-text-muted">{caption}</p>
              <p className={`text-2xl font-bold ${colour}`}>{value}</p>
            </div>
          ))}
        </TiltLayer>
      </TiltBody>
    </TiltContainer>
  );
}
