// Imported first by the component tests of the inspections and refunds pages.
import { configure } from "@testing-library/react";
import { vi } from "vitest";

// A loaded two-core machine can take well over a second to draw a page again; conditions
// are awaited generously rather than failing on a slow moment.
configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

// jsdom has no animations, so the interface shows every end state at once: a closed dialog
// leaves the document without waiting for its exit motion.

// jsdom lays nothing out: a nominal box for every element gives the tab pill and the lists
// something to measure, as a browser would.
const NOMINAL_BOX = { x: 8, y: 8, left: 8, top: 8, right: 88, bottom: 38, width: 80, height: 30 };
HTMLElement.prototype.getBoundingClientRect = function getBoundingClientRect() {
  return { ...NOMINAL_BOX, toJSON: () => NOMINAL_BOX } as DOMRect;
};

// Nor does jsdom have a viewport, so a windowed list would find no room for any card. Every
// element's inner height is that of a desktop window and its outer box the nominal one above:
// a list then shows about two dozen cards at once, as a real window does.
const NOMINAL_VIEWPORT_HEIGHT = 1000;
Object.defineProperties(HTMLElement.prototype, {
  clientHeight: { configurable: true, get: () => NOMINAL_VIEWPORT_HEIGHT },
  clientWidth: { configurable: true, get: () => 1200 },
  offsetHeight: { configurable: true, get: () => NOMINAL_BOX.height },
  offsetWidth: { configurable: true, get: () => NOMINAL_BOX.width },
});

export interface OperatorMessages {
  alert: ReturnType<typeof spyOnAlert>;
  confirm: ReturnType<typeof spyOnConfirm>;
  consoleError: ReturnType<typeof spyOnConsoleError>;
}

const spyOnAlert = () => vi.spyOn(window, "alert").mockImplementation(() => {});
const spyOnConfirm = () => vi.spyOn(window, "confirm").mockReturnValue(true);
const spyOnConsoleError = () => vi.spyOn(console, "error").mockImplementation(() => {});

/** Message boxes, confirmations (answered OK) and console errors, recorded instead of shown. */
export function spyOnOperatorMessages(): OperatorMessages {
  return { alert: spyOnAlert(), confirm: spyOnConfirm(), consoleError: spyOnConsoleError() };
}
