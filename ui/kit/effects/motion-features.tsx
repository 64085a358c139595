import { LazyMotion, domAnimation } from "motion/react";
import type { ReactNode } from "react";

/**
 * Loads the animation features for the `m` components beneath it. The kit's own animated
 * controls wrap themselves in it, so they animate wherever they are drawn (tests included);
 * nesting costs nothing. Only the animation and gesture features: the layout ones would add a
 * tenth to the script bundle, and nothing here animates layout (the tab pill glides by itself).
 */
export function MotionFeatures({ children }: { children: ReactNode }) {
  return <LazyMotion features={domAnimation}>{children}</LazyMotion>;
}
