// Shared set-up of the browser tests of the returns desk views: the real service on a port
// of its own, the interface built for that service and served under the host's rules, and
// Debian's Chromium. The page's origin is allowed by the service, as the host's would be.
import { createServer } from "node:net";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { freePort } from "../host/lib/webdriver.mjs";
import { chromium } from "playwright-core";
import { CHROMIUM_ARGS, CHROMIUM_PATH, launchChromium, newPage } from "../lib/browser.mjs";
import { buildDist, REPO_DIR } from "../lib/dist.mjs";
import { serveDist } from "../lib/serve-dist.mjs";
import { startService } from "../lib/service.mjs";

export const ARTIFACTS = path.join(REPO_DIR, "e2e", "artifacts");
export const WAIT = { timeout: 20_000 };

// A fixed port keeps the interface build (which has the service origin compiled in) cached
// between runs; a random one is taken only when another program holds it.
const PREFERRED_PORT = 47_613;

/** Whether nothing listens on the loopback port yet. */
export function portIsFree(port) {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.once("error", () => resolve(false));
    probe.listen(port, "127.0.0.1", () => probe.close(() => resolve(true)));
  });
}

/**
 * Starts everything a workflow test needs.
 * @param {{ serviceArgs?: string[], dbPath?: string, scrollBars?: boolean, serviceLauncher?: string[] }}
 *   [options] extra service arguments (e.g. demo data), a SQLite file prepared beforehand (a
 *   fresh temporary one otherwise), whether pages show classic scroll bars that a test can drag,
 *   and a command that execs the service (e.g. one that sets its clock)
 */
export async function startWorkflow({ serviceArgs = [], dbPath, scrollBars = false, serviceLauncher } = {}) {
  const port = (await portIsFree(PREFERRED_PORT)) ? PREFERRED_PORT : await freePort();
  const apiOrigin = `http://127.0.0.1:${port}`;
  const distDir = await buildDist({ apiOrigin });
  const server = await serveDist({ distDir, apiOrigin });
  const service = await startService({
    dbPath,
    allowOrigins: [server.origin],
    args: ["--listen", `127.0.0.1:${port}`, ...serviceArgs],
    launcher: serviceLauncher,
  });
  // Headless pages hide their scroll bars unless the automation's default flag is dropped.
  const browser = scrollBars
    ? await chromium.launch({
        executablePath: CHROMIUM_PATH,
        headless: true,
        args: CHROMIUM_ARGS,
        ignoreDefaultArgs: ["--hide-scrollbars"],
      })
    : await launchChromium();
  await mkdir(ARTIFACTS, { recursive: true });

  return {
    server,
    service,
    browser,
    /**
     * A page at `pathname` whose message and confirmation boxes are recorded and answered.
     * `prepare` runs on the page before it loads (to set its clock, say); the other options go
     * to the page's context (viewport, time zone).
     */
    async open(pathname = "/", { prepare, ...pageOptions } = {}) {
      const page = await newPage(browser, pageOptions);
      await prepare?.(page);
      page.boxes = [];
      page.confirmAnswer = true;
      page.on("dialog", async (box) => {
        page.boxes.push({ type: box.type(), message: box.message() });
        if (box.type() === "confirm" && !page.confirmAnswer) await box.dismiss();
        else await box.accept();
      });
      await page.goto(server.url(pathname));
      return page;
    },
    async stop() {
      await browser?.close();
      await server?.close();
      await service?.stop();
    },
  };
}

/** Follows a sidebar link, so the view is created afresh as an operator would see it. */
export async function navigate(page, href) {
  await page.getByTestId("desktop-sidebar").locator(`nav a[href="${href}"]`).click();
  await page.waitForURL((url) => url.pathname === href, WAIT);
}

/** The value and subtitle of a dashboard headline card. */
export async function headline(page, title) {
  const card = page.locator("[data-stat-card]").filter({ hasText: title });
  const layers = card.locator("[data-stat-layer]");
  return { value: await layers.nth(0).textContent(), subtitle: await layers.nth(1).textContent() };
}

/** Waits until the card of that RMA shows the text (a status, a countdown). */
export function waitForRmaCard(page, rmaNumber, text) {
  return page.waitForFunction(
    ([number, wanted]) =>
      [...document.querySelectorAll("[data-testid=rma-card]")].some(
        (card) => card.textContent.includes(number) && card.textContent.includes(wanted),
      ),
    [rmaNumber, text],
    WAIT,
  );
}

export async function screenshot(page, name) {
  // Cards fade in one after the other; the picture is of the settled page.
  await page.waitForTimeout(1200);
  await page.screenshot({ path: path.join(ARTIFACTS, `${name}.png`), fullPage: false });
}
