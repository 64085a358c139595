// The frame in a real browser: the product bundle served under the host's rules.
import assert from "node:assert/strict";
import { mkdir, readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { launchChromium, newPage } from "../lib/browser.mjs";
import { buildDist, REPO_DIR } from "../lib/dist.mjs";
import { serveDist } from "../lib/serve-dist.mjs";
import { ORIGIN_STAMP } from "../../scripts/api-origin.mjs";

// Nothing listens there: the views' requests fail at once, which they survive by design.
const API_ORIGIN = "https://127.0.0.1:9";
const ARTIFACTS = path.join(REPO_DIR, "e2e", "artifacts");
const WAIT = { timeout: 15_000 };

let server;
let browser;
let distDir;

before(async () => {
  distDir = await buildDist({ apiOrigin: API_ORIGIN });
  server = await serveDist({ distDir, apiOrigin: API_ORIGIN });
  browser = await launchChromium();
  await mkdir(ARTIFACTS, { recursive: true });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(pathname, viewport) {
  const page = await newPage(browser, viewport ? { viewport } : undefined);
  page.on("dialog", (dialog) => dialog.dismiss());
  await page.goto(server.url(pathname));
  await page.locator("#root > *").first().waitFor(WAIT);
  return page;
}

test("the build is the five documents, and the entry document loads them without inline code", async () => {
  const files = [];
  for (const entry of await readdir(distDir, { recursive: true, withFileTypes: true })) {
    if (entry.isFile()) files.push(path.relative(distDir, path.join(entry.parentPath, entry.name)));
  }
  // Beside the documents, the build notes the service origin it was made for; the host never
  // serves that note.
  assert.equal((await readFile(path.join(distDir, ORIGIN_STAMP), "utf8")).trim(), API_ORIGIN);
  files.splice(files.indexOf(ORIGIN_STAMP), 1);
  const js = files.filter((name) => /^assets\/index-[\w-]{8}\.js$/.test(name));
  const css = files.filter((name) => /^assets\/index-[\w-]{8}\.css$/.test(name));
  assert.equal(files.length, 5, files.join(", "));
  assert.deepEqual([js.length, css.length], [1, 1], files.join(", "));
  for (const name of ["index.html", "logo-k.jpg", "marlo.svg"]) assert.ok(files.includes(name), name);

  const entry = await (await fetch(server.url("/"))).text();
  const [, script] = entry.match(/<script type="module" crossorigin src="(\/assets\/index-[\w-]{8}\.js)"><\/script>/);
  const [, sheet] = entry.match(/<link rel="stylesheet" crossorigin href="(\/assets\/index-[\w-]{8}\.css)">/);
  assert.equal(script, `/${js[0]}`);
  assert.equal(sheet, `/${css[0]}`);
  assert.ok(entry.indexOf(script) < entry.indexOf("</head>"), "the script is in the head");
  assert.match(entry, /^<!doctype html>\n<html lang="en">\n {2}<head>\n {4}<meta charset="UTF-8" \/>\n/);
  assert.match(entry, /<link rel="icon" type="image\/svg\+xml" href="\/marlo\.svg" \/>/);
  assert.match(entry, /<title>frontend<\/title>/);
  assert.match(entry, /<body>\s*<div id="root"><\/div>\s*<\/body>/);
  assert.equal(entry.match(/<script/g).length, 1, "no inline script");
  assert.doesNotMatch(entry, /<style/);

  const logo = await readFile(path.join(distDir, "logo-k.jpg"));
  assert.deepEqual([...logo.subarray(0, 4)], [0xff, 0xd8, 0xff, 0xe0], "a JFIF JPEG");
  const svg = await readFile(path.join(distDir, "marlo.svg"), "utf8");
  assert.match(svg, /width="31\.88" height="32" viewBox="0 0 256 257"/);
});

/** A test on a fresh page opened at `[pathname, viewport]`, closed afterwards. */
function frameTest(name, [pathname, viewport], body) {
  test(name, async () => {
    const page = await open(pathname, viewport);
    try {
      await body(page);
    } finally {
      await page.context().close();
    }
  });
}

const sidebarWidth = (page) =>
  page.getByTestId("desktop-sidebar").evaluate((element) => element.getBoundingClientRect().width);

async function waitForWidth(page, width) {
  await page.waitForFunction(
    (expected) =>
      Math.abs(document.querySelector("[data-testid=desktop-sidebar]").getBoundingClientRect().width - expected) < 0.5,
    width,
    WAIT,
  );
}

frameTest("the sidebar starts narrow and opens to 300 px while the pointer is over it", ["/"], async (page) => {
  const sidebar = page.getByTestId("desktop-sidebar");
  assert.equal(await sidebarWidth(page), 70);
  assert.equal(await sidebar.getByText("Kestrix", { exact: true }).count(), 0, "product name hidden");
  assert.equal(await sidebar.getByText("Kestrix v1.0.0").isVisible(), false);
  assert.equal(await sidebar.getByText("Returns", { exact: true }).isVisible(), false);
  assert.equal(await sidebar.locator("a[aria-current=page]").getAttribute("href"), "/");
  assert.equal(await sidebar.locator("nav a").count(), 5);

  await page.mouse.move(35, 300);
  await sidebar.getByText("Kestrix", { exact: true }).waitFor(WAIT);
  await waitForWidth(page, 300);
  await sidebar.getByText("Kestrix v1.0.0").waitFor(WAIT);
  await sidebar.getByText("Inspections", { exact: true }).waitFor(WAIT);
  await page.screenshot({ path: path.join(ARTIFACTS, "frame-open.png") });

  await page.mouse.move(900, 400);
  await waitForWidth(page, 70);
  await sidebar.getByText("Kestrix v1.0.0").waitFor({ state: "hidden", ...WAIT });
  await sidebar.getByText("Inspections", { exact: true }).waitFor({ state: "hidden", ...WAIT });
  assert.equal(await sidebar.getByText("Kestrix", { exact: true }).count(), 0);
  await page.screenshot({ path: path.join(ARTIFACTS, "frame-closed.png") });
  assert.deepEqual(page.pageErrors, []);
});

const ROUTES = [
  ["/", "Monitor your RMA and returns processing operations", "/"],
  ["/returns", "Manage return requests and processing", "/returns"],
  ["/rmas", "Track and manage Return Merchandise Authorizations", "/rmas"],
  ["/inspections", "Inspect returned items and assess condition", "/inspections"],
  ["/refunds", "Approve and process customer refunds", "/refunds"],
  ["/returns/", "Manage return requests and processing", null],
  ["/Refunds", "Approve and process customer refunds", null],
];

frameTest("each route shows its view; only an exact path highlights its entry", ["/"], async (page) => {
  for (const [pathname, description, activeHref] of ROUTES) {
    await page.goto(server.url(pathname));
    await page.getByRole("main").getByText(description).waitFor(WAIT);
    const active = page.getByTestId("desktop-sidebar").locator("a[aria-current=page]");
    assert.equal(await active.count(), activeHref ? 1 : 0, pathname);
    if (activeHref) assert.equal(await active.getAttribute("href"), activeHref);
  }
  assert.deepEqual(page.pageErrors, []);
});

frameTest("a path that names no route shows the sidebar and an empty main area", ["/settings"], async (page) => {
  assert.equal(await page.getByRole("main").innerHTML(), "");
  assert.equal(await page.getByTestId("desktop-sidebar").locator("nav a").count(), 5);
  assert.equal(await page.locator("a[aria-current=page]").count(), 0);
});

frameTest("links navigate in place; the current route's link adds no history entry; the logo reloads at /", ["/"], async (page) => {
  await page.evaluate(() => (window.kestrixMarker = "same document"));
  const sidebar = page.getByTestId("desktop-sidebar");
  await sidebar.getByRole("link", { name: "Returns" }).click();
  await page.getByText("Manage return requests and processing").waitFor(WAIT);
  const depth = await page.evaluate(() => history.length);
  await sidebar.getByRole("link", { name: "Returns" }).click();
  assert.equal(await page.evaluate(() => history.length), depth);
  assert.equal(await page.evaluate(() => window.kestrixMarker), "same document");

  await page.getByPlaceholder(/Search/).fill("typed text");
  // Opening the sidebar swaps the bare logo for the full one: click the one that stays.
  await page.mouse.move(35, 300);
  await sidebar.getByText("Kestrix", { exact: true }).waitFor(WAIT);
  await sidebar.getByAltText("Kestrix Logo").click();
  await page.waitForURL(server.url("/"), WAIT);
  await page.getByText("Monitor your RMA and returns processing operations").waitFor(WAIT);
  assert.equal(await page.evaluate(() => window.kestrixMarker), undefined, "the document was reloaded");
});

frameTest("below 768 px the menu glyph opens a panel that stays open while navigating", ["/", { width: 600, height: 800 }], async (page) => {
  assert.equal(await page.getByTestId("desktop-sidebar").isVisible(), false);
  await page.getByRole("button", { name: "Open navigation" }).click();
  const panelLink = page.getByTestId("mobile-sidebar").getByRole("link", { name: "RMAs" });
  await panelLink.click();
  await page.waitForURL(server.url("/rmas"), WAIT);
  assert.equal(await panelLink.isVisible(), true);
  await page.screenshot({ path: path.join(ARTIFACTS, "frame-compact-panel.png") });
  await page.getByRole("button", { name: "Close navigation" }).click();
  await panelLink.waitFor({ state: "detached", ...WAIT });
  await page.getByText("Track and manage Return Merchandise Authorizations").waitFor(WAIT);
});
