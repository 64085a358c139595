/**
 * How a windowed list's new items stand to the items it showed before, found by walking both
 * in order and comparing the items themselves: a search typed on keeps some of the list in
 * its order (the new list runs through the old one), a backspace or more records arriving add
 * to it (the old list runs through the new one). A walk costs a comparison per item, where
 * looking every item's key up in a map costs a key and a hash: over a million RMAs, the bulk
 * of a keystroke.
 */
export type Lineage =
  /** The very same array. */
  | { kind: "same" }
  /** Every new item was in the old list, in the same order; `from[i]` is its old place. */
  | { kind: "narrowed"; from: Int32Array }
  /** Every old item is in the new list, in the same order; `from[i]` is the old place or -1. */
  | { kind: "widened"; from: Int32Array }
  /** Neither: the new list is to be taken item by item. */
  | { kind: "other" };

export function lineageOf<Item>(before: readonly Item[], after: readonly Item[]): Lineage {
  if (before === after) return { kind: "same" };
  if (after.length <= before.length) {
    const from = runsThrough(after, before);
    if (from) return { kind: "narrowed", from };
  }
  if (after.length >= before.length) {
    const from = new Int32Array(after.length).fill(-1);
    let j = 0;
    for (let i = 0; i < after.length && j < before.length; i += 1) {
      if (after[i] === before[j]) from[i] = j++;
    }
    if (j === before.length) return { kind: "widened", from };
  }
  return { kind: "other" };
}

/** The place in `outer` of each item of `inner`, when `inner` runs through `outer` in order. */
function runsThrough<Item>(inner: readonly Item[], outer: readonly Item[]): Int32Array | null {
  const from = new Int32Array(inner.length);
  let j = 0;
  for (let i = 0; i < inner.length; i += 1) {
    while (j < outer.length && outer[j] !== inner[i]) j += 1;
    if (j === outer.length) return null;
    from[i] = j++;
  }
  return from;
}
