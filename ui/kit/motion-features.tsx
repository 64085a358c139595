import { LazyMotion, domMax } from "motion/react";
import type { ReactNode } from "react";

/**
 * Loads the animation features for the `m` components beneath it. The kit's own animated
 * controls wrap themselves in it, so they animate wherever they are drawn (tests included);
 * nesting costs nothing. `domMax` because the tab pill glides between bars by shared layout.
 */
export function MotionFeatures({ children }: { children: ReactNode }) {
  return <LazyMotion features={domMax}>{children}</LazyMotion>;
}
