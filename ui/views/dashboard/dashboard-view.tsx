import { useLayoutEffect, useState, type ReactNode } from "react";
import {
  CircleCheckBig,
  Clock,
  DollarSign,
  FileCheck,
  Package,
  RotateCcw,
  TrendingUp,
  TriangleAlert,
} from "lucide-react";
import { Entrance, FeatureGrid, FeatureTile, LoadingSpinner, SpotlightPanel, TextReveal } from "../../kit";
import { RETURN_REASON_LABELS, RETURN_STATUS_LABELS, formatCurrency } from "../../model";
import { DashboardFinancialSummary } from "./dashboard-financial-summary";
import { figure } from "./dashboard-figures";
import { DashboardGradeBars } from "./dashboard-grade-bars";
import { DashboardProcessingMetrics, type DashboardStats } from "./dashboard-processing-metrics";
import { DashboardRankedCounts } from "./dashboard-ranked-counts";
import { DashboardStatCard } from "./dashboard-stat-card";
import { loadDashboardStats } from "./dashboard-stats-loader";
import { ServiceReachNotice } from "../shared/service-reach-notice";
import { useServiceReach } from "../shared/use-service-reach";

// Every block of the dashboard fades in over 0.5 s (the fade eases out, the rise eases in and out).
const FADE_SECONDS = 0.5;

/** The read-only overview of all four areas of work, fetched once per visit. */
export function DashboardView() {
  const [stats, setStats] = useState<DashboardStats>({});
  const [loading, setLoading] = useState(true);
  const { unreachable, loaded, failed } = useServiceReach();

  // Sent as the view is put into the page, before the browser lays it out and paints it: the
  // answers then travel while the first frame is drawn, where an effect would send them only
  // after that frame, and the figures would wait for a full frame more.
  useLayoutEffect(() => {
    let shown = true;
    // The four records land together, so the page never shows a partial set.
    void loadDashboardStats().then(({ stats: received, failures }) => {
      if (!shown) return;
      setStats(received);
      setLoading(false);
      // The figures of a missing record read 0 whatever the reason; the line says when that
      // 0 is not the service's.
      if (failures.length === 0) loaded();
      else failures.forEach(failed);
    });
    return () => {
      shown = false;
    };
  }, [loaded, failed]);

  return (
    // Focusable: the dashboard has no controls, and its panels must still scroll from the keyboard.
    <div tabIndex={0} className="h-full w-full overflow-y-auto">
      <div className="mx-auto max-w-7xl p-6 md:p-8">
        <Entrance className="mb-8" duration={FADE_SECONDS}>
          <TextReveal words="Returns Dashboard" duration={0.3} />
          <p className="mt-2 text-text-secondary">Monitor your RMA and returns processing operations</p>
        </Entrance>
        <ServiceReachNotice unreachable={unreachable} />
        {loading ? (
          <LoadingSpinner size="lg" />
        ) : (
          <DashboardContent stats={stats} />
        )}
      </div>
    </div>
  );
}

function DashboardContent({ stats }: { stats: DashboardStats }) {
  const { returns, rmas, refunds, inspections } = stats;
  const pendingAmount = figure(refunds?.pendingAmount);
  return (
    <>
      <Entrance className="mb-8 grid grid-cols-2 gap-4 md:grid-cols-4" delay={0.1} duration={FADE_SECONDS}>
        <DashboardStatCard
          title="Total Returns"
          value={figure(returns?.totalReturns)}
          subtitle={`${figure(returns?.receivedToday)} received today`}
          icon={RotateCcw}
          beam
        />
        <DashboardStatCard
          title="Active RMAs"
          value={figure(rmas?.activeRMAs)}
          subtitle={`${figure(rmas?.totalIssued)} total issued`}
          icon={FileCheck}
          iconColor="text-info"
          beam={figure(rmas?.activeRMAs) > 0}
        />
        <DashboardStatCard
          title="Pending Refunds"
          value={formatCurrency(pendingAmount)}
          subtitle={`${figure(refunds?.processedToday)} processed today`}
          icon={DollarSign}
          iconColor="text-success"
          beam={pendingAmount > 0}
        />
        <DashboardStatCard
          title="Awaiting Inspection"
          value={figure(returns?.inInspection)}
          subtitle={`${figure(inspections?.todayCount)} inspected today`}
          icon={Package}
          iconColor="text-warning"
          beam={figure(returns?.inInspection) > 0}
        />
      </Entrance>

      <Entrance className="mb-8" delay={0.2} duration={FADE_SECONDS}>
        <FeatureGrid>
          <FeatureTile
            className="md:col-span-2"
            title="Returns by Status"
            description="Current distribution of return statuses"
            icon={<TrendingUp className="h-4 w-4 text-bm-yellow" />}
            header={
              <DashboardRankedCounts
                counts={returns?.byStatus}
                labels={RETURN_STATUS_LABELS}
                keep={6}
                emptyText="No returns data"
                name="Returns by Status"
                className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto"
              />
            }
          />
          <SpotlightPanel className="p-4">
            <PanelHeading icon={<TriangleAlert className="h-4 w-4 text-warning" />} title="Top Return Reasons" />
            <p className="mb-3 text-xs text-text-muted">Most common return reasons</p>
            <DashboardRankedCounts
              counts={returns?.byReason}
              labels={RETURN_REASON_LABELS}
              keep={5}
              emptyText="No return reasons data"
              name="Top Return Reasons"
              labelClassName="max-w-[150px] truncate"
            />
          </SpotlightPanel>
          <SpotlightPanel className="p-4">
            <PanelHeading icon={<CircleCheckBig className="h-4 w-4 text-success" />} title="Inspection Grades" />
            <p className="mb-3 text-xs text-text-muted">Condition of returned items</p>
            <DashboardGradeBars stats={inspections} />
          </SpotlightPanel>
          <FeatureTile
            className="md:col-span-2"
            title="Processing Metrics"
            description="Average processing times and rates"
            icon={<Clock className="h-4 w-4 text-info" />}
            header={<DashboardProcessingMetrics stats={stats} />}
          />
        </FeatureGrid>
      </Entrance>

      <Entrance delay={0.3} duration={FADE_SECONDS}>
        <DashboardFinancialSummary stats={stats} />
      </Entrance>
    </>
  );
}

function PanelHeading({ icon, title }: { icon: ReactNode; title: string }) {
  return (
    <div className="mb-3 flex items-center gap-2">
      {icon}
      <h3 className="font-semibold text-text-primary">{title}</h3>
    </div>
  );
}
