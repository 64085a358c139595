import { fireEvent, render, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useRef } from "react";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { CardEntrance, cardEntranceMs } from "./card-entrance";
import { WindowedList } from "./windowed-list";

// jsdom lays nothing out, so this fixture gives the boxes a browser would: the scrolling
// element is VIEWPORT px tall with a HEADING above the list, each card is as tall as its
// data-height says, and the list's box moves up as the element scrolls.
const VIEWPORT = 500;
const HEADING = 200;
const ESTIMATE = 100;
const GAP = 10;
const OVERSCAN = 6;
// Seconds between the entrances of consecutive cards.
const STAGGER = 0.05;

interface Card {
  id: number;
  height: number;
}
// Cards of 40, 70 and 130 px in turn: every one differs from the estimate.
const heightOf = (index: number) => [40, 70, 130][index % 3];
const cardsOf = (count: number): Card[] => Array.from({ length: count }, (_, id) => ({ id, height: heightOf(id) }));

const saved = new Map<string, PropertyDescriptor | undefined>();
function replace(name: "offsetHeight" | "clientHeight" | "getBoundingClientRect", descriptor: PropertyDescriptor) {
  saved.set(name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name));
  Object.defineProperty(HTMLElement.prototype, name, { configurable: true, ...descriptor });
}
beforeAll(() => {
  replace("offsetHeight", {
    get(this: HTMLElement) {
      return Number(this.firstElementChild?.getAttribute("data-height") ?? 0);
    },
  });
  replace("clientHeight", {
    get(this: HTMLElement) {
      return this.dataset.testid === "scroller" ? VIEWPORT : 0;
    },
  });
  replace("getBoundingClientRect", {
    value(this: HTMLElement) {
      // The list is the scrolling element's one <div>, below the heading.
      const scroller = this.parentElement;
      const top = scroller?.dataset.testid === "scroller" && this.tagName === "DIV" ? HEADING - scroller.scrollTop : 0;
      return { x: 0, y: top, left: 0, top, right: 800, bottom: top, width: 800, height: 0, toJSON: () => ({}) };
    },
  });
});
afterAll(() => {
  for (const [name, descriptor] of saved) {
    if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor);
    else delete (HTMLElement.prototype as unknown as Record<string, unknown>)[name];
  }
});

function Page({ cards, controlEvery }: { cards: Card[]; controlEvery?: number }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  return (
    <div data-testid="scroller" ref={scrollRef}>
      <h1>Cards</h1>
      <WindowedList
        items={cards}
        getKey={(card) => String(card.id)}
        scrollRef={scrollRef}
        estimatedHeight={ESTIMATE}
        gap={GAP}
        renderItem={(card, index, turn) => (
          <div data-height={card.height} data-card={index}>
            <CardEntrance delay={turn * STAGGER}>
              card {card.id}
              {controlEvery !== undefined && card.id % controlEvery === 0 && <button>open {card.id}</button>}
            </CardEntrance>
          </div>
        )}
      />
    </div>
  );
}

/** Renders the page; the list's first drawing comes before the scrolling element is attached. */
function show(cards: Card[]) {
  const view = render(<Page cards={cards} />);
  return { ...view, scroller: view.getByTestId("scroller") };
}

const drawnIndices = (scroller: HTMLElement) =>
  [...scroller.querySelectorAll<HTMLElement>("[data-card]")].map((card) => Number(card.dataset.card));
const wrapperOf = (scroller: HTMLElement, index: number) =>
  scroller.querySelector<HTMLElement>(`[data-card="${index}"]`)!.parentElement!;
const translateOf = (element: HTMLElement) => Number(/translateY\((-?[\d.]+)px\)/.exec(element.style.transform)![1]);
/** A drawn card's entrance delay in ms, or null when it shows in place. */
function delayOf(scroller: HTMLElement, index: number): number | null {
  const content = wrapperOf(scroller, index).firstElementChild!.firstElementChild as HTMLElement;
  if (!content.hasAttribute("data-card-entrance")) return null;
  return Number(/^(-?[\d.e-]+)ms$/.exec(content.style.animationDelay)![1]);
}
/** The delay a card drawn `elapsed` ms after its list started to enter must take. */
function expectedDelay(index: number, elapsed: number): number | null {
  const delay = index * STAGGER * 1000 - elapsed;
  return delay + cardEntranceMs() <= 0 ? null : delay;
}
/** The drawn cards that overlap the viewport, from where they are drawn. */
const indicesInView = (scroller: HTMLElement) =>
  drawnIndices(scroller).filter((index) => {
    const top = translateOf(wrapperOf(scroller, index)) + HEADING - scroller.scrollTop;
    const height = Number(wrapperOf(scroller, index).firstElementChild!.getAttribute("data-height"));
    return top < VIEWPORT && top + height > 0;
  });

/** Each card's top when every card's true height is known. */
function trueTops(cards: Card[]): number[] {
  const tops: number[] = [];
  let top = 0;
  for (const card of cards) {
    tops.push(top);
    top += card.height + GAP;
  }
  return tops;
}

describe("WindowedList", () => {
  it("draws the cards that fill the viewport and a few beyond, each at the sum of the heights above it", async () => {
    const cards = cardsOf(1000);
    const { scroller } = show(cards);
    const tops = trueTops(cards);
    // The list starts HEADING px down the viewport: the cards down to VIEWPORT - HEADING show.
    const lastInView = tops.findIndex((top) => top >= VIEWPORT - HEADING) - 1;
    await waitFor(() => expect(drawnIndices(scroller)).toEqual([...Array(lastInView + 1 + OVERSCAN).keys()]));
    for (const index of drawnIndices(scroller)) expect(translateOf(wrapperOf(scroller, index))).toBe(tops[index]);

    // The scroll bar spans the whole list: the measured cards at their heights, the rest estimated.
    const drawn = drawnIndices(scroller).length;
    const measuredHeight = cards.slice(0, drawn).reduce((sum, card) => sum + card.height, 0);
    const list = scroller.lastElementChild as HTMLElement;
    expect(list.style.height).toBe(`${measuredHeight + (1000 - drawn) * ESTIMATE + 999 * GAP}px`);
  });

  it("keeps the cards in view in place while the cards above them are measured", async () => {
    const cards = cardsOf(1000);
    const { scroller } = show(cards);
    await waitFor(() => expect(drawnIndices(scroller)).toContain(0));
    const measuredAtTop = new Set(drawnIndices(scroller));

    // Far down, the viewport's top at card 500's top as laid out: the first cards measured, the
    // cards from there on only estimated.
    const target = 500;
    const above = cards.slice(0, target);
    const scrolledTo =
      HEADING + above.reduce((sum, card) => sum + (measuredAtTop.has(card.id) ? card.height : ESTIMATE) + GAP, 0);
    scroller.scrollTop = scrolledTo;
    fireEvent.scroll(scroller);
    await waitFor(() => expect(drawnIndices(scroller)).toContain(target));

    // The overscan cards above it came out at their own heights, and the view moved with them.
    const shift = cards.slice(target - OVERSCAN, target).reduce((sum, card) => sum + card.height - ESTIMATE, 0);
    expect(shift).not.toBe(0);
    expect(scroller.scrollTop).toBe(scrolledTo + shift);
    expect(translateOf(wrapperOf(scroller, target)) - (scroller.scrollTop - HEADING)).toBe(0);
    expect(drawnIndices(scroller)[0]).toBe(target - OVERSCAN);
    expect(drawnIndices(scroller)).not.toContain(0);
  });

  it("draws each card at its place in the list's one entrance, whenever it comes into view", async () => {
    // The page's clock, moved by hand: jsdom has no animation timeline, so the list reads this.
    let now = 10_000;
    vi.spyOn(performance, "now").mockImplementation(() => now);
    const cards = cardsOf(1000);
    const { scroller, rerender } = show(cards);
    await waitFor(() => expect(drawnIndices(scroller).length).toBeGreaterThan(OVERSCAN));
    // The first screenful: each card a step after the one before, counted from the list's start.
    for (const index of drawnIndices(scroller)) expect(delayOf(scroller, index)).toBeCloseTo(index * STAGGER * 1000, 6);
    const lastDrawn = drawnIndices(scroller).at(-1)!;
    const staying = wrapperOf(scroller, lastDrawn);
    const stayingDelay = delayOf(scroller, lastDrawn);

    // Two tenths of a second on, cards scrolled to have their turn still to come (a delay
    // shortened by the time gone), or are part-way through their entrance.
    now += 200;
    scroller.scrollTop = 400;
    fireEvent.scroll(scroller);
    await waitFor(() => expect(drawnIndices(scroller).at(-1)).toBeGreaterThan(lastDrawn));
    const reached = drawnIndices(scroller).filter((index) => index > lastDrawn);
    for (const index of reached) expect(delayOf(scroller, index)).toBeCloseTo(expectedDelay(index, 200)!, 6);
    // A card that stayed keeps its element and its running entrance.
    expect(wrapperOf(scroller, lastDrawn)).toBe(staying);
    expect(delayOf(scroller, lastDrawn)).toBe(stayingDelay);

    // Far down and long after: a card whose entrance is over shows in place, one whose turn
    // is still seconds away waits for it.
    now += 4800;
    const farTop = Number(staying.parentElement!.style.height.replace("px", "")) - VIEWPORT;
    scroller.scrollTop = farTop;
    fireEvent.scroll(scroller);
    await waitFor(() => expect(drawnIndices(scroller).at(-1)).toBe(999));
    const far = drawnIndices(scroller);
    for (const index of far) expect(delayOf(scroller, index)).toBeCloseTo(expectedDelay(index, 5000)!, 6);
    expect(delayOf(scroller, 999)).toBeGreaterThan(40_000);
    scroller.scrollTop = 0;
    fireEvent.scroll(scroller);
    await waitFor(() => expect(drawnIndices(scroller)).toContain(0));
    expect(delayOf(scroller, 0)).toBeNull();

    // A new list (a search, a tab) enters from its own start, where the page stands; the cards
    // it keeps from the list before, drawn or not, stay in that list's entrance at their places
    // there (as they would with every card in the document): long over near the top, still to
    // come far down. Cards new to the list enter at their places in the new list's stagger.
    now += 1000;
    const elapsedOld = 6000;
    const shownBefore = new Set(drawnIndices(scroller).map((index) => cards[index].id));
    const fresh = [1000, 1001, 1002].map((id) => ({ id, height: heightOf(id) }));
    const next = [...fresh, ...cards.filter((card) => card.id % 2 === 0)];
    rerender(<Page cards={next} />);
    await waitFor(() => expect(scroller.querySelector("[data-card]")?.textContent).toBe("card 1000"));
    const expectedFor = (index: number) =>
      next[index].id >= 1000 ? index * STAGGER * 1000 : expectedDelay(next[index].id, elapsedOld);
    expect(indicesInView(scroller).length).toBeGreaterThan(0);
    const top = drawnIndices(scroller);
    expect(top.map((index) => wrapperOf(scroller, index).textContent)).toEqual(top.map((index) => `card ${next[index].id}`));
    // Some of them were in the list but not in the document.
    expect(top.filter((index) => next[index].id < 1000 && !shownBefore.has(next[index].id)).length).toBeGreaterThan(0);
    for (const index of top) {
      const expected = expectedFor(index);
      if (expected === null) expect(delayOf(scroller, index)).toBeNull();
      else expect(delayOf(scroller, index)).toBeCloseTo(expected, 6);
    }
    scroller.scrollTop = Number((scroller.lastElementChild as HTMLElement).style.height.replace("px", "")) - VIEWPORT;
    fireEvent.scroll(scroller);
    await waitFor(() => expect(drawnIndices(scroller).at(-1)).toBe(next.length - 1));
    for (const index of drawnIndices(scroller)) expect(delayOf(scroller, index)).toBeCloseTo(expectedFor(index)!, 6);
  });

  it("lets Tab and Shift+Tab reach the next card's control when it lies beyond the drawn cards", async () => {
    const user = userEvent.setup();
    const cards = cardsOf(1000);
    const view = render(<Page cards={cards} controlEvery={40} />);
    const scroller = view.getByTestId("scroller");
    await waitFor(() => expect(drawnIndices(scroller).length).toBeGreaterThan(OVERSCAN));
    // Only the first control is drawn; the next is 40 cards down, well past the window.
    expect(drawnIndices(scroller).at(-1)).toBeLessThan(40);
    view.getByRole("button", { name: "open 0" }).focus();

    await user.tab();
    expect(document.activeElement?.textContent).toBe("open 40");
    await user.tab();
    expect(document.activeElement?.textContent).toBe("open 80");
    await user.tab({ shift: true });
    expect(document.activeElement?.textContent).toBe("open 40");
  });

  it("draws nothing for an empty list", () => {
    const { scroller } = show([]);
    expect(drawnIndices(scroller)).toEqual([]);
    expect((scroller.lastElementChild as HTMLElement).style.height).toBe("0px");
  });
});
