import { describe, expect, it } from "vitest";
import { formatAverageDays, formatRate, gradeShare, topCounts } from "./dashboard-figures";

describe("dashboard figures", () => {
  it.each([
    [2.25, "2.3 days"],
    [1.15, "1.2 days"],
    [0, "0.0 days"],
    [12, "12.0 days"],
    [undefined, "0 days"],
    [null, "0 days"],
  ])("shows the average %s as %s", (value, text) => {
    expect(formatAverageDays(value)).toBe(text);
  });

  it.each([
    [87.5, "88%"],
    [87.4, "87%"],
    [0, "0%"],
    [100, "100%"],
    [undefined, "0%"],
  ])("shows the rate %s as %s", (value, text) => {
    expect(formatRate(value)).toBe(text);
  });

  it("keeps the largest non-zero counts, ties in map order", () => {
    const counts = { A: 3, B: 0, C: 5, D: 3, E: 1 };
    expect(topCounts(counts, 3)).toEqual([
      { code: "C", count: 5 },
      { code: "A", count: 3 },
      { code: "D", count: 3 },
    ]);
  });

  it("has no entries for a missing, empty or all-zero map", () => {
    expect(topCounts(undefined, 6)).toEqual([]);
    expect(topCounts({}, 6)).toEqual([]);
    expect(topCounts({ A: 0, B: 0 }, 6)).toEqual([]);
  });

  it("measures a grade bar against all inspections, 0 when there are none", () => {
    expect(gradeShare(5, 20)).toBe(25);
    expect(gradeShare(5, 0)).toBe(0);
    expect(gradeShare(5, undefined)).toBe(0);
  });
});
