import { describe, expect, it } from "vitest";
import { springTiming } from "./animate-style";

describe("springTiming", () => {
  it("takes a spring's duration in seconds, as the look writes it", () => {
    expect(springTiming({ bounce: 0.3, duration: 0.6 }).duration).toBeCloseTo(600, -1);
    expect(springTiming({ bounce: 0, duration: 1.2 }).duration).toBeCloseTo(1200, -1);
  });

  it("leaves a spring given by its physics to settle in its own time", () => {
    // Stiffness 300 and damping 25 (mass 1) settle well after a frame and well before 2 s.
    const { duration } = springTiming({ stiffness: 300, damping: 25 });
    expect(duration).toBeGreaterThan(300);
    expect(duration).toBeLessThan(2000);
  });
});
