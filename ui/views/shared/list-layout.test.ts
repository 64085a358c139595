import { describe, expect, it } from "vitest";
import { cardsInView, ListLayout, sameRange, scrollShiftFor } from "./list-layout";

const layoutOf = (heights: number[], gap: number) => new ListLayout(Float64Array.from(heights), gap);

describe("ListLayout", () => {
  it("puts each card below the ones above it and their gaps, with no gap after the last", () => {
    const layout = layoutOf([100, 50, 80, 20], 10);
    expect([0, 1, 2, 3].map((index) => layout.top(index))).toEqual([0, 110, 170, 260]);
    expect(layout.bottom(2)).toBe(250);
    expect(layout.totalHeight()).toBe(280);
  });

  it("moves only the cards below a card whose height changed, also after tops were read", () => {
    const layout = layoutOf([100, 100, 100, 100, 100], 12);
    expect(layout.top(4)).toBe(448);
    layout.setHeight(1, 40);
    expect([0, 1, 2, 3, 4].map((index) => layout.top(index))).toEqual([0, 112, 164, 276, 388]);
    expect(layout.totalHeight()).toBe(488);
    layout.setHeight(4, 10);
    layout.setHeight(0, 130);
    expect([0, 1, 2, 3, 4].map((index) => layout.top(index))).toEqual([0, 142, 194, 306, 418]);
    expect(layout.totalHeight()).toBe(428);
  });

  it("is empty and zero high without cards", () => {
    const layout = layoutOf([], 12);
    expect(layout.totalHeight()).toBe(0);
    expect(cardsInView(layout, 0, 800, 6)).toBeNull();
  });

  it("lays out a year's cards", () => {
    const layout = new ListLayout(new Float64Array(100_000).fill(98), 12);
    expect(layout.totalHeight()).toBe(100_000 * 110 - 12);
    expect(cardsInView(layout, 5_500_000, 800, 6)).toEqual({ first: 49_994, last: 50_013 });
  });
});

describe("cardsInView", () => {
  // Ten cards of 100 px with 10 px gaps: card i spans [110 i, 110 i + 100].
  const even = layoutOf(Array(10).fill(100), 10);
  // Cards of different heights: tops 0, 30, 240, 260, 560, 570.
  const uneven = layoutOf([20, 200, 10, 290, 0, 50], 10);

  it.each([
    ["the list's top at the viewport's top", even, 0, 300, 0, { first: 0, last: 2 }],
    ["a viewport ending exactly at a card's bottom stops at that card", even, 0, 320, 0, { first: 0, last: 2 }],
    ["a viewport ending past a card's bottom takes the next card too", even, 0, 321, 0, { first: 0, last: 3 }],
    ["a viewport starting inside a card", even, 250, 100, 0, { first: 2, last: 3 }],
    ["a viewport starting in the gap below a card", even, 105, 10, 0, { first: 0, last: 1 }],
    ["a viewport starting exactly at a card's top", even, 220, 100, 0, { first: 2, last: 2 }],
    ["the list starting lower in the viewport", even, -400, 600, 0, { first: 0, last: 1 }],
    ["the list entirely below the viewport", even, -900, 600, 2, { first: 0, last: 2 }],
    ["a viewport past the list's end", even, 5000, 600, 2, { first: 7, last: 9 }],
    ["overscan beyond both edges", even, 440, 200, 2, { first: 2, last: 7 }],
    ["overscan clipped at both ends of the list", even, 0, 2000, 6, { first: 0, last: 9 }],
    ["cards of different heights", uneven, 250, 20, 0, { first: 2, last: 3 }],
    ["a tall card filling the viewport", uneven, 300, 200, 0, { first: 3, last: 3 }],
    ["a card with no height", uneven, 555, 10, 0, { first: 3, last: 5 }],
  ])("%s", (_case, layout, top, height, overscan, expected) => {
    expect(cardsInView(layout, top, height, overscan)).toEqual(expected);
  });

  it("draws nothing while the viewport has no height", () => {
    expect(cardsInView(even, 0, 0, 6)).toBeNull();
  });
});

describe("sameRange", () => {
  it.each([
    [{ first: 1, last: 4 }, { first: 1, last: 4 }, true],
    [{ first: 1, last: 4 }, { first: 1, last: 5 }, false],
    [{ first: 0, last: 4 }, { first: 1, last: 4 }, false],
    [null, null, true],
    [null, { first: 0, last: 0 }, false],
  ])("%o and %o: %s", (a, b, same) => {
    expect(sameRange(a, b)).toBe(same);
  });
});

describe("scrollShiftFor", () => {
  // The viewport's top is 1000 px down the list.
  it.each([
    ["a first measure above the view scrolls by the difference", 500, 98, 150, true, 52],
    ["a first measure above the view that comes out smaller scrolls back", 500, 98, 40, true, -58],
    ["a first measure across the view's top scrolls too: its estimate lay above", 950, 98, 150, true, 52],
    ["a first measure at the view's top does not scroll", 1000, 98, 150, true, 0],
    ["a first measure below the view's top does not scroll", 1200, 98, 150, true, 0],
    ["a later change wholly above the view scrolls", 800, 150, 200, false, 50],
    ["a later change ending exactly at the view's top scrolls", 850, 150, 200, false, 50],
    ["a later change across the view's top grows below it: no scroll", 900, 150, 200, false, 0],
    ["a later change below the view's top does not scroll", 1100, 150, 200, false, 0],
  ])("%s", (_case, top, before, after, first, shift) => {
    expect(scrollShiftFor({ top, before, after, first }, 1000)).toBe(shift);
  });
});
