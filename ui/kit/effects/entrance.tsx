import { useLayoutEffect, useRef, type ReactNode, type RefObject } from "react";
import { DEFAULT_SPRING, EASE_IN_OUT, EASE_OUT } from "../../theme/motion";
import { bezier, play, springTiming, TWEEN, type Timing } from "./animate-style";

/**
 * Runs `start` once, when the element is first drawn (before it is painted), and stops what it
 * started if the element goes first. Animations that wait for a delay must fill backwards, so
 * that the element waits in its first frame rather than in place.
 */
export function useFirstDrawing(ref: RefObject<HTMLElement | null>, start: (element: HTMLElement) => (Animation | null)[]) {
  useLayoutEffect(() => {
    const started = start(ref.current!);
    return () => started.forEach((animation) => animation?.cancel());
    // Only the first drawing enters.
  }, []);
}

/** The rise: 20 px, on the look's position spring unless a duration is given. */
const RISE = "0 20px";

/** A fade in from opacity 0 over `timing`, after `delay` seconds. */
export const fadeIn = (element: HTMLElement, delay: number, timing: Timing = TWEEN) =>
  play(element, [{ opacity: 0 }, { opacity: 1 }], { ...timing, delay: delay * 1000, fill: "backwards" });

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
  const ref = useRef<HTMLDivElement>(null);
  useFirstDrawing(ref, (element) => {
    const given = (curve: readonly number[]) => ({ duration: duration! * 1000, easing: bezier(curve) });
    const timed = duration !== undefined;
    return [
      fadeIn(element, delay, timed ? given(EASE_OUT) : TWEEN),
      play(element, [{ translate: RISE }, { translate: "0 0" }], {
        ...(timed ? given(EASE_IN_OUT) : springTiming(DEFAULT_SPRING, 20)),
        delay: delay * 1000,
        fill: "backwards",
      }),
    ];
  });
  return (
    <div ref={ref} className={className}>
      {children}
    </div>
  );
}
