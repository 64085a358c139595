// Figures the dashboard derives from the statistics records. A missing record or field
// counts as 0, so one failed statistics request never takes the page down.

/** A count or amount as the dashboard reads it: anything but a finite number is 0. */
export function figure(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/**
 * Rounds to a fixed number of decimals, an exact half going up. Works on the shortest
 * decimal form of the number, so 2.25 gives 2.3 and 1.15 gives 1.2 even though their
 * binary values lie just below the half.
 */
export function roundHalfUp(value: number, decimals: number): number {
  const text = String(value);
  if (text.includes("e")) {
    const scale = 10 ** decimals;
    return Math.round(value * scale) / scale;
  }
  return Number(`${Math.round(Number(`${text}e${decimals}`))}e-${decimals}`);
}

function isPresentNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** "2.3 days" for a present average; a bare "0 days" when the service sent none. */
export function formatAverageDays(value: unknown): string {
  return isPresentNumber(value) ? `${roundHalfUp(value, 1).toFixed(1)} days` : "0 days";
}

/** "88%" for a present rate; "0%" when the service sent none. */
export function formatRate(value: unknown): string {
  return isPresentNumber(value) ? `${roundHalfUp(value, 0).toFixed(0)}%` : "0%";
}

export interface RankedCount {
  code: string;
  count: number;
}

/**
 * The largest non-zero counts of a code → count map, largest first. Equal counts keep
 * the map's own order (the sort is stable). A missing map has no entries.
 */
export function topCounts(counts: Record<string, unknown> | null | undefined, keep: number): RankedCount[] {
  if (!counts || typeof counts !== "object") return [];
  return Object.entries(counts)
    .map(([code, value]) => ({ code, count: figure(value) }))
    .filter((entry) => entry.count > 0)
    .sort((a, b) => b.count - a.count)
    .slice(0, keep);
}

/** Width of a grade bar in per cent of all inspections; 0 when there are none. */
export function gradeShare(count: unknown, total: unknown): number {
  const whole = figure(total);
  return whole > 0 ? (figure(count) / whole) * 100 : 0;
}
