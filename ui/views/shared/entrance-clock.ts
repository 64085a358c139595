/**
 * The time arithmetic of a staggered list whose cards are drawn at different moments (a
 * windowed list draws a card when it scrolls into view, and again when it comes back). Each
 * card's entrance is fixed relative to the moment the list's entrance started, not to the
 * moment the card happens to be drawn, so at every instant each card looks as it would had
 * the whole list been in the document from the start.
 */

/**
 * The delay, in ms, that a card drawn `elapsedMs` after its list's entrance started takes,
 * when its turn comes `turnMs` after that start (its place times the stagger) and its
 * entrance runs `durationMs`. Negative when its turn has passed: the browser then starts the
 * animation part-way through. Null once the entrance would be over: the card shows in place.
 */
export function entranceDelayAt(turnMs: number, elapsedMs: number, durationMs: number): number | null {
  const delay = turnMs - elapsedMs;
  return delay + durationMs <= 0 ? null : delay;
}

/**
 * When one list's entrance started, and the moment of the drawing under way. A list takes a
 * new clock when it becomes a new list (a load, a search, a tab); the clock starts with the
 * first drawing that shows cards. Every card drawn in one drawing reads the same moment, so
 * the cards of one screenful keep their exact steps apart.
 */
export class EntranceClock {
  private startedAt: number | null = null;
  private drawnAt = 0;

  /** Called by the list at each drawing that shows cards, before its cards are drawn. */
  drawing(now: number): void {
    if (this.startedAt === null) this.startedAt = now;
    this.drawnAt = now;
  }

  /** Ms from the start of the entrance to the drawing under way (0 before any drawing). */
  elapsed(): number {
    return this.startedAt === null ? 0 : this.drawnAt - this.startedAt;
  }
}

/**
 * The page's animation time: the timeline's time stands still within a frame, so cards drawn
 * by two drawings of one frame (a drawing, then the one after measuring) share one moment.
 */
export function animationNow(): number {
  const timeline = typeof document === "undefined" ? undefined : document.timeline;
  const time = timeline?.currentTime;
  return typeof time === "number" ? time : performance.now();
}
