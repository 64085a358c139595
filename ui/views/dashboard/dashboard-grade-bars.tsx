import { GRADE_FILL_STYLES, lookupCode, type InspectionStats } from "../../model";
import { cn } from "../../kit";
import { figure, gradeShare } from "./dashboard-figures";

/**
 * One row per grade of the statistics map, in the map's own order and with zero counts
 * kept, each bar measured against all inspections.
 */
export function DashboardGradeBars({ stats }: { stats: InspectionStats | undefined }) {
  if (!stats) return <p className="text-sm text-text-muted">No inspection data</p>;
  const byGrade = stats.byGrade && typeof stats.byGrade === "object" ? stats.byGrade : {};
  return (
    <ul className="flex flex-col gap-2">
      {Object.entries(byGrade).map(([grade, count]) => {
        const fill = lookupCode(GRADE_FILL_STYLES, grade);
        return (
          <li key={grade} data-grade-row={grade} className="flex items-center gap-3">
            <span
              className={cn(
                "flex h-8 w-8 shrink-0 items-center justify-center rounded-lg text-sm font-bold text-white",
                fill,
              )}
            >
              {grade}
            </span>
            <div className="h-2 flex-1 overflow-hidden rounded-full bg-bg-tertiary">
              <div
                data-grade-bar=""
                className={cn("h-full", fill)}
                style={{ width: `${gradeShare(count, stats.totalInspections)}%` }}
              />
            </div>
            <span className="min-w-[30px] text-right text-sm text-text-secondary">{figure(count)}</span>
          </li>
        );
      })}
    </ul>
  );
}
