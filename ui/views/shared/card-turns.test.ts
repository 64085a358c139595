import { describe, expect, it } from "vitest";
import { CardTurns, type CardTurn } from "./card-turns";
import { EntranceClock } from "./entrance-clock";
import { lineageOf } from "./list-lineage";

interface Item {
  id: number;
}
const keyOf = (item: Item) => String(item.id);
const ALL: Item[] = Array.from({ length: 60 }, (_, id) => ({ id }));
const pick = (test: (id: number) => boolean) => ALL.filter((item) => test(item.id));

/** The turns as worked out card by card: each card of the list before keeps its turn. */
function byCard(before: Map<string, CardTurn>, items: readonly Item[], clock: EntranceClock) {
  const next = new Map<string, CardTurn>();
  items.forEach((item, index) => next.set(keyOf(item), before.get(keyOf(item)) ?? { clock, turn: index }));
  return next;
}

// Lists in a row as a search, its backspaces, arrivals and tabs make them.
const RUNS: Array<[string, Item[][]]> = [
  ["narrowed, then widened back", [ALL, pick((id) => id % 2 === 0), pick((id) => id % 6 === 0), pick((id) => id % 2 === 0), ALL]],
  ["widened past the first list", [pick((id) => id % 6 === 0), pick((id) => id % 3 === 0), ALL]],
  ["narrowed, then widened to other cards", [ALL, pick((id) => id < 10), pick((id) => id < 5), pick((id) => id < 5 || id > 50)]],
  ["narrowed, then neither", [ALL, pick((id) => id % 2 === 0), pick((id) => id % 3 === 0), pick((id) => id % 5 === 0)]],
  ["growing as records arrive", [ALL.slice(0, 10), ALL.slice(0, 25), ALL.slice(0, 25), ALL.slice(0, 40), ALL]],
  ["new cards before the old ones", [ALL.slice(30), ALL, [{ id: 99 }, ...ALL.slice(30)]]],
  ["the same list many times widened", Array.from({ length: 40 }, (_, n) => ALL.slice(0, n + 10))],
  ["more lists than entrances are kept for", Array.from({ length: 150 }, (_, n) => (n % 2 === 0 ? ALL : pick((id) => id % 7 !== n % 7)))],
  ["new objects with the keys of the list before", [ALL, ALL.map(({ id }) => ({ id })), pick((id) => id > 20).map(({ id }) => ({ id }))]],
];

describe("CardTurns", () => {
  it.each(RUNS)("gives every card the turn a card-by-card pass gives it: %s", (_name, lists) => {
    let reference = new Map<string, CardTurn>();
    let turns = CardTurns.none();
    let before: readonly Item[] = [];
    lists.forEach((items, step) => {
      const clock = new EntranceClock();
      reference = byCard(reference, items, clock);
      turns = turns.next(before, items, lineageOf(before, items), keyOf, clock);
      before = items;
      for (const [index, item] of items.entries()) {
        const got = turns.at(index);
        const expected = reference.get(keyOf(item))!;
        expect(got?.clock, `list ${step}, card ${item.id}: entrance`).toBe(expected.clock);
        expect(got?.turn, `list ${step}, card ${item.id}: turn`).toBe(expected.turn);
      }
    });
  });
});

describe("lineageOf", () => {
  it.each([
    ["the same array", ALL, ALL, "same"],
    ["a part in order", ALL, pick((id) => id > 3), "narrowed"],
    ["the list with more", pick((id) => id > 3), ALL, "widened"],
    ["a part out of order", ALL, [ALL[3], ALL[1]], "other"],
    ["equal items in a new array", ALL, [...ALL], "narrowed"],
    ["some kept, some new", ALL.slice(0, 5), [...ALL.slice(0, 3), { id: 70 }], "other"],
  ])("%s", (_name, before, after, kind) => {
    expect(lineageOf(before, after).kind).toBe(kind);
  });
});
