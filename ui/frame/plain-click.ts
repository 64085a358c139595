import type { MouseEvent } from "react";

/**
 * Whether a click on an in-app link is the ordinary kind the interface handles itself: the
 * main button, no modifier (those ask for a new window or tab, or a download), and not already
 * taken by another handler. Other clicks are left to the browser.
 */
export function isPlainClick(event: MouseEvent<HTMLAnchorElement>): boolean {
  return (
    !event.defaultPrevented &&
    event.button === 0 &&
    !(event.metaKey || event.altKey || event.ctrlKey || event.shiftKey) &&
    (!event.currentTarget.target || event.currentTarget.target === "_self")
  );
}
