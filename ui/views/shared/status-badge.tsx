import { cn } from "../../kit";
import type { BadgeStyle } from "../../model";

export interface StatusBadgeProps {
  /** What the pill says: a status label, or the raw code where a status has no label. */
  text: string;
  /** The status's three colour classes; none for a code the table lacks. */
  style?: BadgeStyle;
  className?: string;
}

/**
 * A status as a small pill. A status its table does not know keeps the pill's shape but
 * has no colour, so an odd record still renders.
 */
export function StatusBadge({ text, style, className }: StatusBadgeProps) {
  return (
    <span className={cn("inline-flex rounded-full border px-2 py-0.5 text-xs", style, className)}>{text}</span>
  );
}
