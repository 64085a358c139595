import { describe, expect, it } from "vitest";
import { activeRmaBeam, countdownColor, daysLeft } from "./rma-days-left";

const NOW = Date.parse("2026-03-10T12:00:00.000Z");
const inDays = (days: number) => new Date(NOW + days * 86_400_000).toISOString();

describe("RMA days left", () => {
  it.each([
    [2.5, 3],
    [9.5, 10],
    [1, 1],
    [0.01, 1],
    [0, 0],
    [-0.5, 0],
    [-3, -3],
  ])("an expiry %s days away leaves %s days", (offset, days) => {
    expect(daysLeft(inDays(offset), NOW)).toBe(days);
  });

  it.each([
    [-2, "text-error"],
    [3, "text-error"],
    [4, "text-warning"],
    [7, "text-warning"],
    [8, "text-text-primary"],
  ])("colours a countdown of %s days as %s", (days, colour) => {
    expect(countdownColor(days)).toBe(colour);
  });

  it("runs the urgent beam within a week and the calm one beyond", () => {
    expect(activeRmaBeam(7)).toEqual({ duration: 8, colorFrom: "#eab308", colorTo: "#ef4444" });
    expect(activeRmaBeam(0)).toEqual({ duration: 8, colorFrom: "#eab308", colorTo: "#ef4444" });
    expect(activeRmaBeam(8)).toEqual({ duration: 12, colorFrom: "#22c55e", colorTo: "#10b981" });
  });
});
