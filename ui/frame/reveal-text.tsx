import * as m from "motion/react-m";
import type { ReactNode } from "react";
import { cn } from "../kit";

/**
 * Text of the sidebar that fades with the sidebar's state. It joins the layout at once and
 * fades in; it fades out and only then leaves the layout. The first drawing is immediate.
 */
export function RevealText({ shown, className, children }: { shown: boolean; className?: string; children: ReactNode }) {
  return (
    <m.span
      className={cn("inline-block", className)}
      initial={false}
      animate={{ display: shown ? "inline-block" : "none", opacity: shown ? 1 : 0 }}
    >
      {children}
    </m.span>
  );
}
