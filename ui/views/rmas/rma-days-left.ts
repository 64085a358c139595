// Expiry figures of an RMA, derived afresh at every drawing from the current clock.

const DAY_MS = 86_400_000;

/** Whole days until the expiry instant, rounded up; 0 or less once it has passed. */
export function daysLeft(expiresAt: string, now: number = Date.now()): number {
  // "|| 0" folds -0 (an expiry less than a day ago) and an unreadable date into 0: expired.
  return Math.ceil((Date.parse(expiresAt) - now) / DAY_MS) || 0;
}

/** Theme colour of an active RMA's countdown: red at 3 days or fewer, amber up to 7. */
export function countdownColor(days: number): string {
  if (days <= 3) return "text-error";
  if (days <= 7) return "text-warning";
  return "text-text-primary";
}

export interface BeamSettings {
  duration: number;
  colorFrom: string;
  colorTo: string;
}

/** The border beam of an active RMA card: urgent within a week, calm beyond it. */
export function activeRmaBeam(days: number): BeamSettings {
  return days <= 7
    ? { duration: 8, colorFrom: "#eab308", colorTo: "#ef4444" }
    : { duration: 12, colorFrom: "#22c55e", colorTo: "#10b981" };
}
