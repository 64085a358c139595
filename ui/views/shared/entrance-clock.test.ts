import { describe, expect, it } from "vitest";
import { EntranceClock, entranceDelayAt } from "./entrance-clock";

// An entrance of 500 ms, a stagger of 50 ms per card.
const DURATION = 500;
const STAGGER = 50;

describe("entranceDelayAt", () => {
  it.each([
    // [case, index, elapsed ms, delay ms or null (shows in place)]
    ["the first screenful, drawn as the list starts", 3, 0, 150],
    ["index 0 at the start", 0, 0, 0],
    ["a card whose turn has not come yet", 10, 200, 300],
    ["a card whose turn is exactly now", 4, 200, 0],
    ["a card in the middle of its fade", 2, 300, -200],
    ["a card one ms before its entrance ends", 2, 599, -499],
    ["a card whose entrance just ended", 2, 600, null],
    ["index 0, long finished", 0, 4000, null],
    ["the hundredth card, scrolled to at 2 s", 99, 2000, 2950],
    ["the hundredth card, scrolled to during its own fade", 99, 5100, -150],
    ["the hundredth card, scrolled to after it would have entered", 99, 5450, null],
  ])("%s", (_case, index, elapsed, expected) => {
    expect(entranceDelayAt(index * STAGGER, elapsed, DURATION)).toBe(expected);
  });
});

describe("EntranceClock", () => {
  it("starts at the first drawing and measures every later drawing from there", () => {
    const clock = new EntranceClock();
    expect(clock.elapsed()).toBe(0);
    clock.drawing(1000);
    expect(clock.elapsed()).toBe(0);
    clock.drawing(3250);
    expect(clock.elapsed()).toBe(2250);
  });
});
