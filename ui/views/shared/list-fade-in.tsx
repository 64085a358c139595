import type { ReactNode } from "react";
import { writeRulesOnce } from "../../kit";
import { TWEEN } from "../../kit/effects/animate-style";

const FADING_ATTRIBUTE = "data-list-fade-in";
const FADE_NAME = "list-fade-in";

/** The rule the list's fade follows, as written into the document. */
export function listFadeInRules(): string {
  return (
    `@keyframes ${FADE_NAME} { from { opacity: 0; } to { opacity: 1; } }\n` +
    `[${FADING_ATTRIBUTE}] { animation: ${FADE_NAME} ${TWEEN.duration}ms ${TWEEN.easing} backwards; }`
  );
}

/**
 * A page's list of cards, fading in as a whole over the look's 0.3 s once the blocks above it
 * have entered (after `delay` seconds). The browser runs the fade from a stylesheet rule, as it
 * does the cards' entrances: an animation started from script would make the browser work out
 * the styles of the whole new page, cards included, in the middle of drawing them.
 */
export function ListFadeIn({ delay = 0.3, className, children }: { delay?: number; className?: string; children: ReactNode }) {
  if (typeof document !== "undefined") writeRulesOnce(document, "list-fade-in", listFadeInRules);
  return (
    <div {...{ [FADING_ATTRIBUTE]: "" }} className={className} style={{ animationDelay: `${delay * 1000}ms` }}>
      {children}
    </div>
  );
}
