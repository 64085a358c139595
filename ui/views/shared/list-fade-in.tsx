import type { ReactNode } from "react";
import * as m from "motion/react-m";

/**
 * A page's list of cards, fading in as a whole once the blocks above it have entered. The
 * animation features must come from outside the page (see `MotionFeatures` in the kit): a
 * provider of them redrawn with the list would make React visit every card on each keystroke.
 */
export function ListFadeIn({ className, children }: { className?: string; children: ReactNode }) {
  return (
    <m.div className={className} initial={{ opacity: 0 }} animate={{ opacity: 1 }} transition={{ delay: 0.3 }}>
      {children}
    </m.div>
  );
}
