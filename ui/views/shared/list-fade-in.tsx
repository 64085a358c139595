import type { ReactNode } from "react";
import * as m from "motion/react-m";
import { MotionFeatures } from "../../kit";

/** A page's list of cards, fading in as a whole once the blocks above it have entered. */
export function ListFadeIn({ className, children }: { className?: string; children: ReactNode }) {
  return (
    <MotionFeatures>
      <m.div className={className} initial={{ opacity: 0 }} animate={{ opacity: 1 }} transition={{ delay: 0.3 }}>
        {children}
      </m.div>
    </MotionFeatures>
  );
}
