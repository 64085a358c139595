// The money and date formatters, run inside Debian Chromium: the page engine, not Node,
// must give the same texts, so the modules are bundled as they are and loaded into a page.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { pathToFileURL } from "node:url";
import { launchChromium } from "../lib/browser.mjs";
import { UI_DIR } from "../lib/dist.mjs";

const ENTRY_ID = "\0kestrix-formatters";

/** Bundles the two formatter modules as they are, with the interface's own build tool. */
async function bundleFormatters() {
  const { build } = await import(pathToFileURL(path.join(UI_DIR, "node_modules", "vite", "dist", "node", "index.js")).href);
  const modelFile = (name) => JSON.stringify(path.join(UI_DIR, "model", name));
  const entry = {
    name: "formatters-entry",
    resolveId: (id) => (id === ENTRY_ID ? id : null),
    load: (id) =>
      id === ENTRY_ID
        ? `export { formatCurrency } from ${modelFile("format-currency.ts")};\nexport { formatDate } from ${modelFile("format-date.ts")};`
        : null,
  };
  const result = await build({
    configFile: false,
    root: UI_DIR,
    logLevel: "silent",
    plugins: [entry],
    build: {
      write: false,
      minify: false,
      rollupOptions: { input: ENTRY_ID, output: { format: "es" }, preserveEntrySignatures: "strict" },
    },
  });
  const [output] = Array.isArray(result) ? result : [result];
  return output.output.find((chunk) => chunk.type === "chunk").code;
}

/** Opens a blank page in the given time zone with the formatters on `window.formatters`. */
async function formattersPage(browser, timezoneId) {
  const context = await browser.newContext({ timezoneId });
  const page = await context.newPage();
  await page.setContent("<!doctype html><title>formatters</title>");
  await page.evaluate(async (source) => {
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    window.formatters = await import(url);
  }, moduleSource);
  return page;
}

let browser;
let moduleSource;

before(async () => {
  moduleSource = await bundleFormatters();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

describe("formatCurrency in Chromium", () => {
  const cases = [
    [0, "$0.00"],
    [-0.5, "-$0.50"],
    [-12.5, "-$12.50"],
    [1234.5, "$1,234.50"],
    [1234567.891, "$1,234,567.89"],
    [1.005, "$1.01"],
    [-1.005, "-$1.01"],
    [2.675, "$2.68"],
    [999.995, "$1,000.00"],
    [-0.004, "$0.00"],
    [5e-7, "$0.00"],
    [1e21, "$1,000,000,000,000,000,000,000.00"],
    [Number.MAX_SAFE_INTEGER, "$9,007,199,254,740,991.00"],
    ["NaN", "N/A"],
    ["Infinity", "N/A"],
  ];

  it("gives the same texts as in Node", async () => {
    const page = await formattersPage(browser, "UTC");
    // NaN and Infinity do not survive the trip into the page as numbers, so they travel by name.
    const shown = await page.evaluate(
      (amounts) => amounts.map((amount) => window.formatters.formatCurrency(typeof amount === "string" ? Number(amount) : amount)),
      cases.map(([amount]) => amount),
    );
    assert.deepEqual(shown, cases.map(([, text]) => text));
    await page.context().close();
  });
});

describe("formatDate in Chromium", () => {
  const texts = ["2025-03-07T02:00:00Z", "2025-03-07T02:00:00", "2025-03-07", "2025-12-31T23:30:00Z", "not a date", null];
  const byZone = [
    ["UTC", ["Mar 7, 2025", "Mar 7, 2025", "Mar 7, 2025", "Dec 31, 2025", "N/A", "N/A"]],
    ["America/New_York", ["Mar 6, 2025", "Mar 7, 2025", "Mar 7, 2025", "Dec 31, 2025", "N/A", "N/A"]],
    ["Asia/Tokyo", ["Mar 7, 2025", "Mar 7, 2025", "Mar 7, 2025", "Jan 1, 2026", "N/A", "N/A"]],
  ];

  for (const [zone, expected] of byZone) {
    it(`shows dates by the page's local zone ${zone}`, async () => {
      const page = await formattersPage(browser, zone);
      const shown = await page.evaluate((values) => values.map((value) => window.formatters.formatDate(value)), texts);
      assert.deepEqual(shown, expected);
      await page.context().close();
    });
  }
});
