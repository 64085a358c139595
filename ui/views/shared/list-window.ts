import { flushSync } from "react-dom";
import { cardsInView, ListLayout, sameRange, scrollShiftFor, type CardRange } from "./list-layout";
import { lineageOf, type Lineage } from "./list-lineage";

// Cards kept beyond each edge of the viewport: enough for the wheel not to uncover an empty
// band, and for Tab to reach the next card's button, which the browser then scrolls into view.
export const OVERSCAN = 6;

// What Tab can move the focus to.
const TABBABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** What the last drawing showed, as the measuring and scrolling steps need it. */
export interface Drawing<Item> {
  items: readonly Item[];
  getKey: (item: Item) => string;
  layout: ListLayout;
  range: CardRange | null;
  scroller: HTMLElement | null;
  list: HTMLElement | null;
}

/**
 * The part of a windowed list that lives between drawings: where the viewport stands, the
 * cards' measured heights, and the observers that ask for a new drawing only when other cards
 * come into view or drawn cards change height. Scrolling within the drawn cards draws nothing.
 */
export class ListWindow<Item> {
  /** The scrolling element as last read; `listTop` is the list's distance below its content top. */
  readonly viewport = { scrollTop: 0, height: 0, listTop: 0 };
  // Heights by card key, kept across lists: a card found again by a search, or scrolled back
  // to, takes its own height at once.
  private readonly measured = new Map<string, number>();
  private readonly unmeasured = new Set<HTMLElement>();
  private readonly attached = new Set<HTMLElement>();
  private drawing: Drawing<Item> | null = null;
  private resizes: ResizeObserver | null = null;
  // Whether the browser reports sizes after its own layout. Then nothing here reads a size or
  // a place before the first such report: a read while the new page is not laid out yet makes
  // the browser lay it out in the middle of the script, and again once the cards are added.
  private readonly observing = typeof ResizeObserver !== "undefined";
  /** Whether the scrolling element has been read once. */
  private viewportRead = false;
  /** Cards drawn beyond the window's edges so that Tab finds the next control; scrolling clears them. */
  private readonly reach = { before: 0, after: 0 };
  /** The last list laid out, and how; a new list takes the heights of the cards it keeps from it. */
  private laidOut: { items: readonly Item[]; layout: ListLayout; estimatedHeight: number; gap: number } | null = null;
  private lastLineage: { before: readonly Item[]; after: readonly Item[]; lineage: Lineage } | null = null;

  constructor(private readonly redraw: () => void) {}

  /** How `after` stands to `before`; the layout and the cards' turns both ask, once per new list. */
  lineage(before: readonly Item[], after: readonly Item[]): Lineage {
    const last = this.lastLineage;
    if (last && last.before === before && last.after === after) return last.lineage;
    const lineage = lineageOf(before, after);
    this.lastLineage = { before, after, lineage };
    return lineage;
  }

  /** Every card at its measured height, or the estimate for those never drawn. */
  layoutOf(items: readonly Item[], getKey: (item: Item) => string, estimatedHeight: number, gap: number): ListLayout {
    const before = this.laidOut;
    const alike = before !== null && before.estimatedHeight === estimatedHeight && before.gap === gap;
    const lineage = alike ? this.lineage(before.items, items) : null;
    if (alike && lineage?.kind === "same") return before.layout;
    const heights = new Float64Array(items.length).fill(estimatedHeight);
    // Looking every card up costs a key and a map read per card, a good part of a keystroke's
    // search over a million RMAs: it is needed only when a card measured otherwise than estimated,
    // and not for the cards the list before held, whose heights its layout has.
    const from = alike && (lineage?.kind === "narrowed" || lineage?.kind === "widened") ? lineage.from : null;
    const otherwise = this.measuredOtherwise(estimatedHeight);
    // Unless a card measured otherwise, every card is at the estimate, kept or not.
    for (let index = 0; otherwise && index < items.length; index += 1) {
      const place = from ? from[index] : -1;
      heights[index] = place >= 0 ? before!.layout.height(place) : (this.measured.get(getKey(items[index])) ?? estimatedHeight);
    }
    const layout = new ListLayout(heights, gap);
    this.laidOut = { items, layout, estimatedHeight, gap };
    return layout;
  }

  private measuredOtherwise(estimatedHeight: number): boolean {
    for (const height of this.measured.values()) if (height !== estimatedHeight) return true;
    return false;
  }

  rangeOf(layout: ListLayout): CardRange | null {
    const { scrollTop, height, listTop } = this.viewport;
    // Until the first report, the list is taken to start at the top of a viewport as tall as
    // the window: that draws at least the cards the viewport can show, and the report that
    // follows, before the first paint, takes away those it cannot.
    const range =
      !this.viewportRead && this.observing
        ? cardsInView(layout, 0, window.innerHeight, OVERSCAN)
        : cardsInView(layout, scrollTop - listTop, height, OVERSCAN);
    if (range === null) return null;
    return {
      first: Math.max(range.first - this.reach.before, 0),
      last: Math.min(range.last + this.reach.after, layout.count - 1),
    };
  }

  /**
   * Called as Tab (`forward`) or Shift+Tab is pressed on `from` inside the list, before the
   * browser moves the focus. When `from` is the last (first) control of the drawn cards, draws
   * further cards until one holds a control or the list ends, so that the focus goes on to the
   * next card's control as it would if every card were in the document.
   */
  reachPast(from: Element, forward: boolean): void {
    const list = this.drawing?.list;
    if (!list) return;
    const edge = () => {
      const controls = list.querySelectorAll(TABBABLE);
      return forward ? controls[controls.length - 1] : controls[0];
    };
    while (edge() === from) {
      const drawing = this.drawing;
      if (!drawing?.range) return;
      const { first, last } = drawing.range;
      if (forward ? last >= drawing.layout.count - 1 : first <= 0) return;
      if (forward) this.reach.after += OVERSCAN;
      else this.reach.before += OVERSCAN;
      flushSync(this.redraw);
    }
  }

  /** A card's element as drawn: measured before the browser paints it, then watched for resizes. */
  readonly measureRef = (element: HTMLElement | null) => {
    if (!element) return;
    this.unmeasured.add(element);
    this.attached.add(element);
    this.observer()?.observe(element);
    return () => {
      this.unmeasured.delete(element);
      this.attached.delete(element);
      this.resizes?.unobserve(element);
    };
  };

  /**
   * After each drawing, before the browser paints: measures the new cards, reads where the
   * list stands, and draws again at once if cards moved or others are now in view.
   */
  afterDrawing(drawing: Drawing<Item>): void {
    this.drawing = drawing;
    // The new cards' heights and the first viewport come from the observer, after layout.
    if (this.observing && !this.viewportRead) {
      this.unmeasured.clear();
      return;
    }
    let moved = false;
    if (this.unmeasured.size > 0) {
      const heights: Array<[HTMLElement, number]> = [];
      for (const element of this.unmeasured) if (element.isConnected) heights.push([element, element.offsetHeight]);
      this.unmeasured.clear();
      moved = this.takeHeights(heights);
    }
    if (this.readViewport(true) || moved) this.redraw();
  }

  /** Follows the scrolling element, redrawing at most once a frame; returns the undoing. */
  follow(scroller: HTMLElement): () => void {
    let frame = 0;
    const onScroll = () => {
      if (frame !== 0) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        if (this.readViewport(false)) flushSync(this.redraw);
      });
    };
    scroller.addEventListener("scroll", onScroll, { passive: true });
    this.observer()?.observe(scroller);
    // A scrolling element attached after the list's first drawing is first read here.
    if (this.drawing && !this.drawing.scroller) this.drawing = { ...this.drawing, scroller };
    if (!this.observing && this.readViewport(true)) this.redraw();
    return () => {
      scroller.removeEventListener("scroll", onScroll);
      this.resizes?.unobserve(scroller);
      cancelAnimationFrame(frame);
    };
  }

  stop(): void {
    this.resizes?.disconnect();
    this.resizes = null;
  }

  /** Reads the scrolling element; true when the cards to draw are no longer those drawn. */
  private readViewport(withListTop: boolean): boolean {
    const drawing = this.drawing;
    const scroller = drawing?.scroller;
    if (!drawing || !scroller) return false;
    const viewport = this.viewport;
    this.viewportRead = true;
    if (scroller.scrollTop !== viewport.scrollTop) this.reach.before = this.reach.after = 0;
    viewport.scrollTop = scroller.scrollTop;
    viewport.height = scroller.clientHeight;
    // The list starts below the page's heading, tabs and tiles; their height changes with the
    // window's width, so where the list starts is read after each drawing.
    if (withListTop && drawing.list) {
      const top = drawing.list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + viewport.scrollTop;
      if (Math.abs(top - viewport.listTop) >= 1) viewport.listTop = top;
    }
    return !sameRange(this.rangeOf(drawing.layout), drawing.range);
  }

  /**
   * Takes drawn cards' heights into the layout; true when any card moved. A card above the
   * view that changes height scrolls the view by as much, so the cards in view stay put.
   */
  private takeHeights(heights: Array<[HTMLElement, number]>): boolean {
    const drawing = this.drawing;
    if (!drawing) return false;
    const { layout, items, getKey, scroller } = drawing;
    const changes = heights
      .map(([element, height]) => ({ index: Number(element.dataset.index), height }))
      .filter(({ index }) => index >= 0 && index < layout.count)
      .sort((a, b) => a.index - b.index);
    const viewTop = (scroller?.scrollTop ?? 0) - this.viewport.listTop;
    let shift = 0;
    let moved = false;
    for (const { index, height } of changes) {
      const key = getKey(items[index]);
      const first = !this.measured.has(key);
      this.measured.set(key, height);
      const before = layout.height(index);
      if (before === height) continue;
      // Compared with the view where it stands once the shifts so far are applied.
      shift += scrollShiftFor({ top: layout.top(index), before, after: height, first }, viewTop + shift);
      layout.setHeight(index, height);
      moved = true;
    }
    if (shift !== 0 && scroller) scroller.scrollTop += shift;
    return moved;
  }

  // One observer for the scrolling element (a new height shows more or fewer cards) and every
  // drawn card (its content or width can change its height after it was drawn).
  private observer(): ResizeObserver | null {
    if (this.resizes === null && typeof ResizeObserver !== "undefined") {
      this.resizes = new ResizeObserver((entries) => {
        const heights: Array<[HTMLElement, number]> = [];
        for (const entry of entries) {
          const element = entry.target as HTMLElement;
          if (element === this.drawing?.scroller || !element.isConnected) continue;
          const box = entry.borderBoxSize?.[0];
          heights.push([element, box ? Math.round(box.blockSize) : element.offsetHeight]);
        }
        const moved = this.takeHeights(heights);
        // Drawn before the browser paints, so moved cards never show at their old places. The
        // page is laid out here, so where the list starts is read at no cost.
        if (this.readViewport(true) || moved) flushSync(this.redraw);
      });
      // Cards drawn before a stop and a new start (a remount) are watched again.
      for (const element of this.attached) this.resizes.observe(element);
    }
    return this.resizes;
  }
}
