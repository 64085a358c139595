import { useLayoutEffect, useRef, type HTMLAttributes } from "react";
import { createGeneratorEasing, generateLinearEasing, spring } from "motion";
import { DEFAULT_EASE, DEFAULT_SPRING, DEFAULT_TWEEN } from "../../theme/motion";

export type CardEntranceProps = HTMLAttributes<HTMLDivElement> & {
  /** Seconds before the content starts to appear. */
  delay: number;
  /** False: the content shows in place at once, without the rise. */
  enters?: boolean;
  "data-testid"?: string;
};

/** The rise: 20 px on the look's position spring. */
const RISE_PX = 20;
const FADE_EASING = `cubic-bezier(${DEFAULT_EASE.join(", ")})`;
// Engines without the CSS `linear()` easing throw on it: they rise on a plain eased curve of
// the spring's length instead of its overshoot.
const PLAIN_RISE_EASING = "ease-out";

let riseTiming: { easing: string; duration: number } | null = null;
function rise(): { easing: string; duration: number } {
  if (!riseTiming) {
    const { ease, duration } = createGeneratorEasing({ ...DEFAULT_SPRING }, RISE_PX, spring);
    const ms = duration * 1000;
    let linear = false;
    try {
      linear = typeof CSS !== "undefined" && CSS.supports("animation-timing-function", "linear(0, 1)");
    } catch {
      linear = false;
    }
    riseTiming = { easing: linear ? generateLinearEasing(ease, ms) : PLAIN_RISE_EASING, duration: ms };
  }
  return riseTiming;
}

/**
 * A card's content, fading in while rising 20 px into place after `delay`, with the look's
 * motion defaults (the fade over 0.3 s, the rise on the position spring).
 *
 * The browser runs the two animations itself: a list of a hundred cards then costs a hundred
 * plain elements when it is drawn, rather than a hundred animated components, each with its
 * own values, that would run script on every frame of the stagger. The animations start before
 * the first paint and hold their first frame through the delay, so a card never shows in place
 * before it enters.
 */
export function CardEntrance({ delay, enters = true, ...props }: CardEntranceProps) {
  const ref = useRef<HTMLDivElement>(null);
  // Only the first drawing enters: a card that stays in the list keeps its place and look.
  const entersAtFirst = useRef(enters);
  const delayAtFirst = useRef(delay);

  useLayoutEffect(() => {
    const element = ref.current;
    if (!entersAtFirst.current || !element || typeof element.animate !== "function") return;
    const started: Animation[] = [];
    const wait = delayAtFirst.current * 1000;
    // The entrance is decoration: an engine that refuses it shows the card in place.
    try {
      started.push(
        element.animate([{ opacity: 0 }, { opacity: 1 }], {
          duration: DEFAULT_TWEEN.duration * 1000,
          delay: wait,
          easing: FADE_EASING,
          fill: "backwards",
        }),
      );
      const { easing, duration } = rise();
      started.push(
        element.animate([{ transform: `translateY(${RISE_PX}px)` }, { transform: "translateY(0px)" }], {
          duration,
          delay: wait,
          easing,
          fill: "backwards",
        }),
      );
    } catch (error) {
      for (const animation of started) animation.cancel();
      console.warn("A card's entrance could not run:", error);
    }
    return () => {
      for (const animation of started) animation.cancel();
    };
  }, []);

  return <div ref={ref} {...props} />;
}
