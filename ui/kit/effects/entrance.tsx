import type { ReactNode } from "react";
import * as m from "motion/react-m";
import { MotionFeatures } from "./motion-features";

export interface EntranceProps {
  /** Seconds before the block starts to appear. */
  delay?: number;
  /**
   * Seconds for the whole entrance. Without it the theme's motion defaults apply (the rise on
   * a spring, the fade over 0.3 s); with it the fade eases out and the rise eases in and out.
   */
  duration?: number;
  className?: string;
  children?: ReactNode;
}

/** A block of a view that fades in while rising 20 px into place. */
export function Entrance({ delay = 0, duration, className, children }: EntranceProps) {
  return (
    <MotionFeatures>
      <m.div
        className={className}
        initial={{ opacity: 0, y: 20 }}
        animate={{ opacity: 1, y: 0 }}
        transition={duration === undefined ? { delay } : { delay, duration }}
      >
        {children}
      </m.div>
    </MotionFeatures>
  );
}
