import { cn } from "../../kit";
import { lookupCode } from "../../model";
import { topCounts } from "./dashboard-figures";

export interface DashboardRankedCountsProps {
  counts: Readonly<Record<string, unknown>> | null | undefined;
  labels: Readonly<Record<string, string>>;
  keep: number;
  emptyText: string;
  /** Accessible name of the list: the heading of its panel. */
  name: string;
  /** Extra classes for each label, e.g. to cut long reasons short. */
  labelClassName?: string;
  className?: string;
}

/** The largest non-zero counts of a statistics map, one row each, largest first. */
export function DashboardRankedCounts({
  counts,
  labels,
  keep,
  emptyText,
  name,
  labelClassName,
  className,
}: DashboardRankedCountsProps) {
  const ranked = topCounts(counts, keep);
  if (ranked.length === 0) return <p className="text-sm text-text-muted">{emptyText}</p>;
  return (
    <ul aria-label={name} className={cn("flex flex-col gap-2", className)}>
      {ranked.map(({ code, count }) => (
        <li key={code} className="flex items-center justify-between gap-2 text-sm">
          <span className={cn("text-text-secondary", labelClassName)}>{lookupCode(labels, code) ?? ""}</span>
          <span className="font-medium text-text-primary">{count}</span>
        </li>
      ))}
    </ul>
  );
}
