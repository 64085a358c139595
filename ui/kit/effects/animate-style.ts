import { createGeneratorEasing, generateLinearEasing, spring } from "motion";
import { DEFAULT_EASE, DEFAULT_TWEEN } from "../../theme/motion";

// The kit's animations run in the browser's own animation engine. Each one only moves an
// element from one look to another that is already written in its style, so an engine that
// has no animations, or refuses one, simply shows the end state.

/** Inline style values by property name (camel case); "" means the stylesheet's own value. */
export type StyleValues = Record<string, string>;
export type Timing = { duration: number; easing: string };

export const bezier = (curve: readonly number[]) => `cubic-bezier(${curve.join(", ")})`;

/** The look's default for opacity, sizes, colours and blur. */
export const TWEEN: Timing = { duration: DEFAULT_TWEEN.duration * 1000, easing: bezier(DEFAULT_EASE) };

let linearEasing: boolean | undefined;
// Engines without the CSS `linear()` easing (WebKit before Safari 17.2) throw on it: they get
// a plain eased move of the spring's length instead of its overshoot.
function supportsLinearEasing(): boolean {
  if (linearEasing === undefined) {
    try {
      linearEasing = CSS.supports("animation-timing-function", "linear(0, 1)");
    } catch {
      linearEasing = false;
    }
  }
  return linearEasing;
}

/**
 * A spring by its physics (stiffness, damping, mass) or by its feel (bounce and a duration in
 * seconds, as every other duration of the look is written).
 */
export type SpringOptions = Readonly<{
  stiffness?: number;
  damping?: number;
  mass?: number;
  restSpeed?: number;
  restDelta?: number;
  bounce?: number;
  duration?: number;
}>;

// The library's spring generator reads a duration in milliseconds (and quietly clamps anything
// under 10 to 10): seconds handed to it as they stand make a spring that lands in one frame.
const generatorOptions = ({ duration, ...rest }: SpringOptions) =>
  duration === undefined ? { ...rest } : { ...rest, duration: duration * 1000 };

const springs = new WeakMap<object, Map<number, Timing>>();
/**
 * A spring as the animation library computes it, as one easing over a move of `distance`
 * units (its settling thresholds are in units). Kept per options object and distance.
 */
export function springTiming(options: SpringOptions, distance = 100): Timing {
  let byDistance = springs.get(options);
  if (!byDistance) springs.set(options, (byDistance = new Map()));
  let timing = byDistance.get(distance);
  if (!timing) {
    const { ease, duration } = createGeneratorEasing(generatorOptions(options), distance, spring);
    const ms = duration * 1000;
    timing = { duration: ms, easing: supportsLinearEasing() ? generateLinearEasing(ease, ms) : "ease-out" };
    byDistance.set(distance, timing);
  }
  return timing;
}

/** Starts an animation; null where the engine has none or refuses this one. */
export function play(element: Element, keyframes: Keyframe[], options: KeyframeAnimationOptions): Animation | null {
  if (typeof element.animate !== "function") return null;
  try {
    return element.animate(keyframes, options);
  } catch (error) {
    // Decoration only: an exception here would unmount the page around it.
    console.warn("An animation could not run:", error);
    return null;
  }
}

/**
 * Writes `to` into the element's style and animates there from what is drawn now, the running
 * `previous` animation (which this one replaces) included.
 */
export function animateTo(element: HTMLElement, to: StyleValues, timing: Timing, previous?: Animation | null) {
  // Read again once the style is written, the drawn values are the end values (a height of ""
  // as the pixels the content needs).
  const read = () => {
    const drawn = getComputedStyle(element) as unknown as StyleValues;
    const values: StyleValues = {};
    for (const name in to) values[name] = drawn[name];
    return values;
  };
  const from = read();
  previous?.cancel();
  Object.assign(element.style, to);
  return play(element, [from, read()], timing);
}

/** Calls `done` once every animation given has finished; at once when none runs. */
export function afterAll(animations: (Animation | null)[], done: () => void) {
  const running = animations.filter((animation) => animation !== null);
  if (running.length === 0) done();
  // A cancelled animation was replaced by another that decides what follows.
  else Promise.all(running.map((animation) => animation.finished)).then(done, () => {});
}
