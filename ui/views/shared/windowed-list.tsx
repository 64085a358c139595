import { useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState, type ReactNode, type RefObject } from "react";
import type { CardRange } from "./list-layout";
import { ListWindow } from "./list-window";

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

/**
 * A list that keeps only the cards in and near the viewport in the document, measuring each
 * card as drawn so cards of any height line up, while the scroll bar spans the whole list.
 */
export function WindowedList<Item>({ items, getKey, scrollRef, estimatedHeight, gap, renderItem }: WindowedListProps<Item>) {
  const listRef = useRef<HTMLDivElement>(null);
  const [, redraw] = useReducer((drawings: number) => drawings + 1, 0);
  const [listWindow] = useState(() => new ListWindow<Item>(redraw));
  const layout = useMemo(
    () => listWindow.layoutOf(items, getKey, estimatedHeight, gap),
    [listWindow, items, getKey, estimatedHeight, gap],
  );
  const range = listWindow.rangeOf(layout);
  const { scrollTop } = listWindow.viewport;

  // Which cards enter with the stagger: those of the first window drawn for this list, until
  // the operator scrolls. Kept per list so a search or tab change staggers its new cards again.
  const entrance = useMemo(() => ({ firstWindow: null as CardRange | null, scrollTop: 0, scrolled: false }), [items]);
  if (entrance.firstWindow === null && range !== null) {
    entrance.firstWindow = range;
    entrance.scrollTop = scrollTop;
  } else if (entrance.firstWindow !== null && scrollTop !== entrance.scrollTop) {
    entrance.scrolled = true;
  }
  const firstWindow = entrance.firstWindow;
  const enters = (index: number) => !entrance.scrolled && (firstWindow === null || (index >= firstWindow.first && index <= firstWindow.last));

  useLayoutEffect(() => {
    listWindow.afterDrawing({ items, getKey, layout, range, scroller: scrollRef.current, list: listRef.current });
  });

  useEffect(() => {
    const scroller = scrollRef.current;
    return scroller ? listWindow.follow(scroller) : undefined;
  }, [listWindow, scrollRef]);

  useEffect(() => () => listWindow.stop(), [listWindow]);

  const cards: ReactNode[] = [];
  if (range !== null) {
    for (let index = range.first; index <= range.last; index += 1) {
      const item = items[index];
      cards.push(
        <div
          key={getKey(item)}
          data-index={index}
          ref={listWindow.measureRef}
          className="absolute top-0 left-0 w-full"
          style={{ transform: `translateY(${layout.top(index)}px)` }}
        >
          {renderItem(item, index, enters(index))}
        </div>,
      );
    }
  }

  return (
    <div ref={listRef} className="relative w-full" style={{ height: layout.totalHeight() }}>
      {cards}
    </div>
  );
}
