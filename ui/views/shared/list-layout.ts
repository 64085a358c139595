/**
 * Where the cards of a windowed list sit: each card's height (measured once drawn, estimated
 * until then) and its top, the running sum of the heights and gaps above it. A list holds
 * up to a year's cards, so the tops live in a typed array and are summed again only from the
 * first card whose height changed, and only when a top is next asked for.
 */
export class ListLayout {
  readonly count: number;
  private readonly heights: Float64Array;
  private readonly tops: Float64Array;
  /** Tops from this index on are out of date. */
  private summedTo = 0;

  constructor(heights: Float64Array, private readonly gap: number) {
    this.count = heights.length;
    this.heights = heights;
    this.tops = new Float64Array(heights.length);
  }

  height(index: number): number {
    return this.heights[index];
  }

  top(index: number): number {
    if (index >= this.summedTo) this.sumTo(index);
    return this.tops[index];
  }

  bottom(index: number): number {
    return this.top(index) + this.heights[index];
  }

  /** From the first card's top to the last card's bottom: the gaps go only between cards. */
  totalHeight(): number {
    return this.count === 0 ? 0 : this.bottom(this.count - 1);
  }

  setHeight(index: number, height: number): void {
    if (this.heights[index] === height) return;
    this.heights[index] = height;
    this.summedTo = Math.min(this.summedTo, index + 1);
  }

  private sumTo(index: number): void {
    const { tops, heights, gap } = this;
    let i = this.summedTo;
    if (i === 0) tops[i++] = 0;
    for (; i <= index; i += 1) tops[i] = tops[i - 1] + heights[i - 1] + gap;
    this.summedTo = index + 1;
  }
}

/** The first and last card to draw, both included. */
export interface CardRange {
  first: number;
  last: number;
}

/**
 * The cards a viewport `height` px tall shows when its top is `top` px below the list's top
 * (negative while the list starts lower in the viewport), plus `overscan` cards beyond each
 * edge. Null while the viewport has no height (not laid out yet) or the list has no card.
 */
export function cardsInView(layout: ListLayout, top: number, height: number, overscan: number): CardRange | null {
  if (layout.count === 0 || height <= 0) return null;
  // The last card whose top is at or above the viewport's top: the viewport starts inside it
  // or in the gap below it. Above the list, that is the first card.
  let low = 0;
  let high = layout.count - 1;
  while (low <= high) {
    const middle = (low + high) >>> 1;
    if (layout.top(middle) <= top) low = middle + 1;
    else high = middle - 1;
  }
  const first = Math.max(low - 1, 0);
  let last = first;
  while (last < layout.count - 1 && layout.bottom(last) < top + height) last += 1;
  return { first: Math.max(first - overscan, 0), last: Math.min(last + overscan, layout.count - 1) };
}

export function sameRange(a: CardRange | null, b: CardRange | null): boolean {
  return a === b || (a !== null && b !== null && a.first === b.first && a.last === b.last);
}

export interface HeightChange {
  /** The card's top in the list, before the change. */
  top: number;
  before: number;
  after: number;
  /** Whether this is the card's first measurement, its height until now an estimate. */
  first: boolean;
}

/**
 * How far to scroll so that the cards in view stay where they are when a card changes height.
 * A card drawn for the first time above the viewport's top (`viewTop`, in list coordinates)
 * had only its estimate in the layout, so all of its difference lies above the view. Later,
 * only a card wholly above the view moves what the operator sees; one that spans the top edge
 * grows below it, and scrolling by its change would drag the view along with it.
 */
export function scrollShiftFor(change: HeightChange, viewTop: number): number {
  const above = change.first ? change.top < viewTop : change.top + change.before <= viewTop;
  return above ? change.after - change.before : 0;
}
