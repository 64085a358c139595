import { createContext, useContext, useRef, type HTMLAttributes } from "react";
import { DEFAULT_SPRING } from "../../theme/motion";
import { writeRulesOnce } from "../../kit";
import { springTiming, TWEEN } from "../../kit/effects/animate-style";
import { entranceDelayAt, type EntranceClock } from "./entrance-clock";

export type CardEntranceProps = HTMLAttributes<HTMLDivElement> & {
  /**
   * Seconds before the content starts to appear, counted from the list's entrance (see
   * `ListEntrance`), or from the card's first drawing in a list without one.
   */
  delay: number;
  /** False: the content shows in place at once, without the rise. */
  enters?: boolean;
  "data-testid"?: string;
};

/** The rise: 20 px on the look's position spring. */
const RISE_PX = 20;

// Both animations as one stylesheet rule, written into the document once, the first time a
// card enters. The browser starts a card's animations while it resolves the card's style: a
// list of a hundred cards then runs no script per card, where two animation calls per card
// (each building its keyframes and timing) were a large part of drawing the list.
const ENTERING_ATTRIBUTE = "data-card-entrance";
const FADE_NAME = "card-entrance-fade";
const RISE_NAME = "card-entrance-rise";

/**
 * The entrance clock of the list the cards are drawn in. A list that draws its cards at
 * different moments (a windowed list, as the operator scrolls) gives them its clock, so that a
 * card drawn late takes the part of its entrance that is still to come.
 */
export const ListEntrance = createContext<EntranceClock | null>(null);

let entranceMs: number | undefined;
/** How long a card's entrance runs: the longer of the fade and the rise. */
export function cardEntranceMs(): number {
  entranceMs ??= Math.max(TWEEN.duration, springTiming(DEFAULT_SPRING, RISE_PX).duration);
  return entranceMs;
}

/** The rule the entering cards follow, as written into the document. */
export function cardEntranceRules(): string {
  const rise = springTiming(DEFAULT_SPRING, RISE_PX);
  return (
    `@keyframes ${FADE_NAME} { from { opacity: 0; } to { opacity: 1; } }\n` +
    `@keyframes ${RISE_NAME} { from { transform: translateY(${RISE_PX}px); } to { transform: translateY(0px); } }\n` +
    `[${ENTERING_ATTRIBUTE}] { animation: ${FADE_NAME} ${TWEEN.duration}ms ${TWEEN.easing} backwards, ` +
    `${RISE_NAME} ${rise.duration}ms ${rise.easing} backwards; }`
  );
}

/**
 * A card's content, fading in while rising 20 px into place after `delay`, with the look's
 * motion defaults (the fade over 0.3 s, the rise on the position spring).
 *
 * The browser runs the two animations itself, from a stylesheet rule; a card only names its
 * delay. The animations start with the card's first style, before the first paint, and hold
 * their first frame through the delay, so a card never shows in place before it enters.
 */
export function CardEntrance({ delay, enters = true, style, ...props }: CardEntranceProps) {
  const clock = useContext(ListEntrance);
  // Only the first drawing decides: a card that stays in the list keeps its place and look
  // (a later delay on a finished animation would hide the card again until it had passed).
  // Null: the card shows in place.
  const delayAtFirst = useRef<number | null | undefined>(undefined);
  if (delayAtFirst.current === undefined) {
    const turnMs = delay * 1000;
    delayAtFirst.current = !enters ? null : clock ? entranceDelayAt(turnMs, clock.elapsed(), cardEntranceMs()) : turnMs;
  }
  if (delayAtFirst.current === null) return <div style={style} {...props} />;
  if (typeof document !== "undefined") writeRulesOnce(document, "card-entrance", cardEntranceRules);
  return (
    <div
      {...{ [ENTERING_ATTRIBUTE]: "" }}
      style={{ ...style, animationDelay: `${delayAtFirst.current}ms` }}
      {...props}
    />
  );
}
