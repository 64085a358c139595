import { cn } from "../../kit";
import { GRADE_BADGE_STYLES, lookupCode } from "../../model";

/** A grade letter on its grade's colours; the caller gives the size, corners and type. */
export function GradeTile({ grade, className }: { grade: string; className: string }) {
  return (
    <div
      className={cn(
        "flex shrink-0 items-center justify-center font-bold",
        lookupCode(GRADE_BADGE_STYLES, grade),
        className,
      )}
    >
      {grade}
    </div>
  );
}
