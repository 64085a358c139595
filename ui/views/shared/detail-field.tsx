import type { ReactNode } from "react";
import { Label, cn } from "../../kit";

export interface DetailFieldProps {
  caption: string;
  /** Extra classes for the caption, e.g. the space below it. */
  captionClassName?: string;
  children: ReactNode;
}

/** One read-only value of a details dialog under its muted caption. */
export function DetailField({ caption, captionClassName, children }: DetailFieldProps) {
  return (
    <div>
      <Label className={cn("block text-text-muted", captionClassName)}>{caption}</Label>
      <div className="text-text-primary">{children}</div>
    </div>
  );
}
