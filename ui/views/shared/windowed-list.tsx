import { useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState, type ReactNode, type RefObject } from "react";
import { ListEntrance } from "./card-entrance";
import { animationNow, EntranceClock } from "./entrance-clock";
import { CardTurns } from "./card-turns";
import { ListWindow } from "./list-window";
import type { RecordId } from "../../model";

/** The space between two cards of a page's list (0.75rem), in px. */
export const CARD_GAP = 12;

/** A record's card identity in a list: its id, which the service never reuses. */
export const recordKey = (record: { id: RecordId }) => String(record.id);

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
   * Draws one card at `index`. Its `CardEntrance` takes its delay from `turn`, its place in
   * the entrance it belongs to, and counts it from the moment that entrance started, whenever
   * the card is drawn: a card scrolled into view before its turn still waits for it, one
   * scrolled to during its entrance joins it part-way, and one whose entrance is over shows in
   * place. A card that was in the list before (a search or a tab that keeps it) belongs to that
   * list's entrance, at its place there, as it would had every card been in the document.
   */
  renderItem: (item: Item, index: number, turn: number) => ReactNode;
  /**
   * What makes a new list for the cards' entrance, when that is not each new `items` array: a
   * list that grows as its records arrive keeps one entrance, and the cards that join it take
   * their turn in it.
   */
  entranceKey?: unknown;
}

/**
 * A list that keeps only the cards in and near the viewport in the document, measuring each
 * card as drawn so cards of any height line up, while the scroll bar spans the whole list.
 */
export function WindowedList<Item>({
  items,
  getKey,
  scrollRef,
  estimatedHeight,
  gap,
  renderItem,
  entranceKey,
}: WindowedListProps<Item>) {
  const listRef = useRef<HTMLDivElement>(null);
  const [, redraw] = useReducer((drawings: number) => drawings + 1, 0);
  const [listWindow] = useState(() => new ListWindow<Item>(redraw));
  const layout = useMemo(
    () => listWindow.layoutOf(items, getKey, estimatedHeight, gap),
    [listWindow, items, getKey, estimatedHeight, gap],
  );
  const range = listWindow.rangeOf(layout);

  // Each new list (a load, a search, a tab) enters anew, from its first drawing with cards;
  // the cards it keeps from the list before stay in that list's entrance. A list that grows as
  // its records arrive (the same `entranceKey`) keeps its one entrance for the cards that join.
  const turns = useRef({ items: [] as readonly Item[], turns: CardTurns.none() });
  const entrance = useRef<{ key: unknown; clock: EntranceClock } | null>(null);
  const turnOf = useMemo(() => {
    const growing = entranceKey !== undefined && entrance.current?.key === entranceKey;
    const clock = growing ? entrance.current!.clock : new EntranceClock();
    entrance.current = { key: entranceKey, clock };
    const before = turns.current;
    const next = before.turns.next(before.items, items, listWindow.lineage(before.items, items), getKey, clock);
    turns.current = { items, turns: next };
    return next;
  }, [listWindow, items, getKey, entranceKey]);
  if (range !== null) {
    const now = animationNow();
    const clocks = new Set<EntranceClock>();
    for (let index = range.first; index <= range.last; index += 1) clocks.add(turnOf.at(index).clock);
    clocks.forEach((clock) => clock.drawing(now));
  }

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
      const key = getKey(item);
      const { clock, turn } = turnOf.at(index);
      cards.push(
        <div
          key={key}
          data-index={index}
          ref={listWindow.measureRef}
          className="absolute top-0 left-0 w-full"
          style={{ transform: `translateY(${layout.top(index)}px)` }}
        >
          <ListEntrance.Provider value={clock}>{renderItem(item, index, turn)}</ListEntrance.Provider>
        </div>,
      );
    }
  }

  return (
    <div
      ref={listRef}
      className="relative w-full"
      style={{ height: layout.totalHeight() }}
      onKeyDown={(event) => {
        if (event.key === "Tab" && !event.altKey && !event.ctrlKey && !event.metaKey) {
          listWindow.reachPast(event.target as Element, !event.shiftKey);
        }
      }}
    >
      {cards}
    </div>
  );
}
