import type { EntranceClock } from "./entrance-clock";
import type { Lineage } from "./list-lineage";

/** The entrance a card belongs to, and its place in it. */
export interface CardTurn {
  clock: EntranceClock;
  turn: number;
}

// Layers a run of lists that each added cards may stack before they are made one map again:
// a card's lookup walks them all, and each keeps the map of the cards its list added.
const MOST_LAYERS = 16;

/**
 * The entrance turn of every card of a windowed list, by card key. A card that was in the
 * list before keeps the turn it had there; one new to the list takes its place in the new
 * list's entrance. A new list related to the one before (see `Lineage`) is answered without
 * a lookup per card: a list narrowed from the one before takes its turns as they are, one
 * widened from it adds a layer holding only the cards it added.
 */
export class CardTurns {
  private constructor(
    /** Turns of the cards this list added: their places in `clock`'s entrance, or whole turns. */
    private readonly own: Map<string, CardTurn> | { places: Map<string, number>; clock: EntranceClock },
    private readonly below: CardTurns | null,
    private readonly layers: number,
    /** Whether only keys of the list holds turns here; a narrowed list keeps those of the wider one. */
    private readonly exact: boolean,
  ) {}

  static none(): CardTurns {
    return new CardTurns(new Map(), null, 1, true);
  }

  /** The turn of the card with `key`, for a key of the list these turns were made for. */
  get(key: string): CardTurn | undefined {
    const own = this.own;
    if (own instanceof Map) return own.get(key) ?? this.below?.get(key);
    const turn = own.places.get(key);
    return turn === undefined ? this.below?.get(key) : { clock: own.clock, turn };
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
    if (lineage.kind === "narrowed") {
      return before.length === items.length ? this : new CardTurns(this.own, this.below, this.layers, false);
    }
    if (lineage.kind === "widened" && this.layers < MOST_LAYERS) {
      // One entrance for all the cards added: a place per card, not an object.
      const places = new Map<string, number>();
      lineage.from.forEach((from, index) => {
        if (from < 0) places.set(getKey(items[index]), index);
      });
      return new CardTurns({ places, clock }, this, this.layers + 1, this.exact);
    }
    // Taken card by card, as the list that came before holds them.
    const wasBefore = this.exact ? null : new Set(before.map(getKey));
    const own = new Map<string, CardTurn>();
    items.forEach((item, index) => {
      const key = getKey(item);
      const kept = wasBefore === null || wasBefore.has(key) ? this.get(key) : undefined;
      own.set(key, kept ?? { clock, turn: index });
    });
    return new CardTurns(own, null, 1, true);
  }
}
