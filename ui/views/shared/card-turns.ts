import type { EntranceClock } from "./entrance-clock";
import type { Lineage } from "./list-lineage";

/** The entrance a card belongs to, and its place in it. */
export interface CardTurn {
  clock: EntranceClock;
  turn: number;
}

// Entrances the turns may name before the ones no card names any more are dropped.
const MOST_CLOCKS = 64;

/**
 * The entrance turn of every card of a windowed list, by its place in the list. A card that
 * was in the list before keeps the turn it had there; one new to the list takes its place in
 * the new list's entrance. Held as two typed arrays: a new list related to the one before (see
 * `Lineage`) copies the turns of the cards it keeps from their old places, with no key and no
 * map read per card; only an unrelated list looks its cards up by key.
 */
export class CardTurns {
  private constructor(
    private readonly clocks: readonly EntranceClock[],
    /** Per card: its entrance, as an index into `clocks`, and its turn there. */
    private readonly clockAt: Int32Array,
    private readonly turnAt: Int32Array,
  ) {}

  static none(): CardTurns {
    return new CardTurns([], new Int32Array(0), new Int32Array(0));
  }

  /** The turn of the card at `index` of the list these turns were made for. */
  at(index: number): CardTurn {
    return { clock: this.clocks[this.clockAt[index]], turn: this.turnAt[index] };
  }

  /** The turns of `items`, the list that follows `before` (whose turns these are) as `lineage` says. */
  next<Item>(
    before: readonly Item[],
    items: readonly Item[],
    lineage: Lineage,
    getKey: (item: Item) => string,
    clock: EntranceClock,
  ): CardTurns {
    if (lineage.kind === "same") return this;
    const from = lineage.kind === "other" ? placesByKey(before, items, getKey) : lineage.from;
    const clocks = this.clocks.includes(clock) ? [...this.clocks] : [...this.clocks, clock];
    const own = clocks.indexOf(clock);
    const clockAt = new Int32Array(items.length);
    const turnAt = new Int32Array(items.length);
    for (let index = 0; index < items.length; index += 1) {
      const place = from[index];
      if (place >= 0) {
        clockAt[index] = this.clockAt[place];
        turnAt[index] = this.turnAt[place];
      } else {
        clockAt[index] = own;
        turnAt[index] = index;
      }
    }
    return clocks.length > MOST_CLOCKS ? CardTurns.withClocksInUse(clocks, clockAt, turnAt) : new CardTurns(clocks, clockAt, turnAt);
  }

  /** The turns with only the entrances some card still belongs to. */
  private static withClocksInUse(clocks: readonly EntranceClock[], clockAt: Int32Array, turnAt: Int32Array): CardTurns {
    const renamed = new Int32Array(clocks.length).fill(-1);
    const kept: EntranceClock[] = [];
    for (let index = 0; index < clockAt.length; index += 1) {
      const old = clockAt[index];
      if (renamed[old] < 0) renamed[old] = kept.push(clocks[old]) - 1;
      clockAt[index] = renamed[old];
    }
    return new CardTurns(kept, clockAt, turnAt);
  }
}

/** The place in `before` of each item of `items` with the same key, or -1. */
function placesByKey<Item>(before: readonly Item[], items: readonly Item[], getKey: (item: Item) => string): Int32Array {
  const places = new Map<string, number>();
  before.forEach((item, index) => places.set(getKey(item), index));
  return Int32Array.from(items, (item) => places.get(getKey(item)) ?? -1);
}
