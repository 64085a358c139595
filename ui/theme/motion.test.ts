import { easeInOut, easeOut, getDefaultTransition, isTransitionDefined } from "motion";
import { describe, expect, it } from "vitest";
import { DEFAULT_SPRING, DEFAULT_TWEEN, EASE_IN_OUT, EASE_OUT, SCALE_SPRING } from "./motion";

// The components rely on the library's defaults being the look's; an upgrade that changes
// them must fail here rather than quietly change every animation.
describe("motion defaults", () => {
  const defaultFor = (key: string, from: number | string, to: number | string) =>
    getDefaultTransition(key, { keyframes: [from, to] } as Parameters<typeof getDefaultTransition>[1]);

  it.each([
    ["x", DEFAULT_SPRING],
    ["y", DEFAULT_SPRING],
    ["rotate", DEFAULT_SPRING],
    ["scale", SCALE_SPRING],
  ])("%s moves on its spring", (key, expected) => {
    expect(defaultFor(key, 0, 1)).toMatchObject(expected);
  });

  it("scale to 0 is critically damped", () => {
    expect(defaultFor("scale", 1, 0)).toMatchObject({ stiffness: 550, damping: 2 * Math.sqrt(550) });
  });

  it.each(["opacity", "width", "backgroundColor", "filter"])("%s takes the 0.3 s curve", (key) => {
    const { duration, ease } = defaultFor(key, 0, 1) as unknown as { duration: number; ease: number[] };
    expect({ duration, ease }).toEqual({ duration: DEFAULT_TWEEN.duration, ease: [...DEFAULT_TWEEN.ease] });
  });

  it("a delay alone keeps the defaults; a duration does not", () => {
    expect(isTransitionDefined({ delay: 0.2 })).toBe(false);
    expect(isTransitionDefined({ duration: 0.5 })).toBe(true);
  });

  it("the named curves are the library's easeOut and easeInOut", () => {
    const sample = (ease: (t: number) => number) => [0.1, 0.3, 0.5, 0.7, 0.9].map(ease);
    const bezier = ([x1, y1, x2, y2]: readonly number[]) => (t: number) => {
      // Solve x(s) = t by bisection, then return y(s).
      const at = (a: number, b: number, s: number) => 3 * a * s * (1 - s) ** 2 + 3 * b * s * s * (1 - s) + s ** 3;
      let low = 0;
      let high = 1;
      for (let i = 0; i < 60; i++) {
        const mid = (low + high) / 2;
        if (at(x1, x2, mid) < t) low = mid;
        else high = mid;
      }
      return at(y1, y2, (low + high) / 2);
    };
    sample(easeOut).forEach((value, i) => expect(value).toBeCloseTo(sample(bezier(EASE_OUT))[i], 3));
    sample(easeInOut).forEach((value, i) => expect(value).toBeCloseTo(sample(bezier(EASE_IN_OUT))[i], 3));
  });
});
