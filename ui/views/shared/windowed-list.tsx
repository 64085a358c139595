import { useLayoutEffect, useMemo, useRef, useState, type ReactNode, type RefObject } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";

export interface WindowedListProps<Item> {
  /** The whole list, in the order it is shown; a new array marks a new list (load, search, tab). */
  items: readonly Item[];
  /** A card's identity, so a card that stays in the list keeps its element and its state. */
  getKey: (item: Item) => string;
  /** The page's scrolling element, which holds the list somewhere below its top. */
  scrollRef: RefObject<HTMLElement | null>;
  /** A card's height before it is measured, in px; only the first scroll-bar length depends on it. */
  estimatedHeight: number;
  /** Space between two cards, in px. */
  gap: number;
  /**
   * Draws one card. `enters` is true for the cards of the first screenful after the list
   * changed; cards that come into view later by scrolling show in place at once, since a
   * staggered rise far down a long list would keep them hidden for many seconds.
   */
  renderItem: (item: Item, index: number, enters: boolean) => ReactNode;
}

// Cards kept beyond each edge of the viewport: enough for the wheel not to uncover an empty
// band, and for Tab to reach the next card's button, which the browser then scrolls into view.
const OVERSCAN = 6;

/**
 * A list that keeps only the cards in and near the viewport in the document, measuring each
 * card as drawn so cards of any height line up, while the scroll bar spans the whole list.
 */
export function WindowedList<Item>({ items, getKey, scrollRef, estimatedHeight, gap, renderItem }: WindowedListProps<Item>) {
  const listRef = useRef<HTMLDivElement>(null);
  const [listTop, setListTop] = useState(0);

  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => estimatedHeight,
    getItemKey: (index) => getKey(items[index]),
    overscan: OVERSCAN,
    gap,
    scrollMargin: listTop,
  });

  // The list starts below the page's heading, tabs and tiles; their height changes with the
  // window's width, so where the list starts in the scrolling element is read after each drawing.
  useLayoutEffect(() => {
    const list = listRef.current;
    const scroller = scrollRef.current;
    if (!list || !scroller) return;
    const top = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    setListTop((current) => (Math.abs(current - top) < 1 ? current : top));
  });

  // Which cards enter with the stagger: those of the first window drawn for this list, until
  // the operator scrolls. Kept per list so a search or tab change staggers its new cards again.
  const entrance = useMemo(() => ({ indices: null as Set<number> | null, offset: 0, scrolled: false }), [items]);
  const shown = virtualizer.getVirtualItems();
  const offset = virtualizer.scrollOffset ?? 0;
  if (entrance.indices === null && shown.length > 0) {
    entrance.indices = new Set(shown.map((row) => row.index));
    entrance.offset = offset;
  } else if (entrance.indices !== null && offset !== entrance.offset) {
    entrance.scrolled = true;
  }

  return (
    <div ref={listRef} className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
      {shown.map((row) => (
        <div
          key={row.key}
          data-index={row.index}
          ref={virtualizer.measureElement}
          className="absolute top-0 left-0 w-full"
          style={{ transform: `translateY(${row.start - virtualizer.options.scrollMargin}px)` }}
        >
          {renderItem(items[row.index], row.index, !entrance.scrolled && (entrance.indices?.has(row.index) ?? true))}
        </div>
      ))}
    </div>
  );
}
