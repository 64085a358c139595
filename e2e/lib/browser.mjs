// Launches Debian's Chromium through playwright-core. Nothing here may let a tool fetch a
// browser of its own: there is no network for that on the build machines.
import { chromium } from "playwright-core";

export const CHROMIUM_PATH = "/usr/bin/chromium";

export const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  // Without these Chromium keeps trying hosts it cannot reach and slows every test.
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/**
 * Starts a headless Chromium. playwright-core gives every launch a fresh temporary profile and
 * removes it on close().
 * @returns {Promise<import("playwright-core").Browser>}
 */
export function launchChromium() {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS });
}

/**
 * Opens a page in a context of its own and records what went wrong in it.
 *
 * The page gets two arrays: `consoleErrors` (texts of console messages at error level) and
 * `pageErrors` (uncaught exceptions), plus `errors()` returning both as texts. Closing the
 * page's context (`page.context().close()`) discards everything.
 *
 * @param {import("playwright-core").Browser} browser
 * @param {{ viewport?: { width: number, height: number } } & Record<string, unknown>} [options]
 *   further options go to browser.newContext (for example timezoneId or locale)
 */
export async function newPage(browser, { viewport = { width: 1280, height: 800 }, ...contextOptions } = {}) {
  const context = await browser.newContext({ viewport, ...contextOptions });
  const page = await context.newPage();
  page.consoleErrors = [];
  page.pageErrors = [];
  page.on("console", (message) => {
    if (message.type() === "error") page.consoleErrors.push(message.text());
  });
  page.on("pageerror", (error) => page.pageErrors.push(String(error?.stack ?? error)));
  page.errors = () => [...page.consoleErrors, ...page.pageErrors];
  return page;
}
