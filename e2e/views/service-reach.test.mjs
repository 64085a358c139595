// A desk whose service has stopped says so on every view, above the figures and empty lists it
// shows as before; with the service back, each view shown again loads without the line. Chromium
// against the real service, stopped and started again on the same port and database.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { serviceRequest, startService } from "../lib/service.mjs";
import { WAIT, headline, navigate, screenshot, startWorkflow } from "./dashboard-returns-rmas-fixture.mjs";

const LINE = "The returns service cannot be reached";
// The theme's text-muted.
const MUTED = "rgb(107, 107, 107)";

/**
 * Each view with the line under its title (found only in that view), the text it prescribes for
 * nothing to show, and its console line for a failed load.
 */
const VIEWS = [
  {
    href: "/",
    description: "Monitor your RMA and returns processing operations",
    emptyText: "No returns data",
    consoleText: null,
  },
  {
    href: "/returns",
    description: "Manage return requests and processing",
    emptyText: "No returns found",
    consoleText: "Failed to fetch returns:",
  },
  {
    href: "/rmas",
    description: "Track and manage Return Merchandise Authorizations",
    emptyText: "No RMAs found",
    consoleText: "Failed to fetch RMAs:",
  },
  {
    href: "/inspections",
    description: "Inspect returned items and assess condition",
    emptyText: "No inspections found",
    consoleText: "Failed to fetch data:",
  },
  {
    href: "/refunds",
    description: "Approve and process customer refunds",
    emptyText: "No refunds found",
    consoleText: "Failed to fetch data:",
  },
];

const dataDir = mkdtempSync(path.join(tmpdir(), "kestrix-reach-"));
const dbPath = path.join(dataDir, "returns.db");
let desk;
let page;
let restarted;

before(async () => {
  desk = await startWorkflow({ dbPath });
  const created = await serviceRequest(desk.service, "POST", "/returns", {
    body: { type: "CUSTOMER_RETURN", customerName: "Reach Customer", reason: "DEFECTIVE", originalPrice: 25 },
  });
  assert.equal(created.status, 201, created.text);
  page = await desk.open("/");
});

after(async () => {
  await page?.context().close();
  await desk?.stop();
  await restarted?.stop();
  rmSync(dataDir, { recursive: true, force: true });
});

const line = () => page.getByText(LINE, { exact: true });
const loading = () => page.getByRole("status", { name: "Loading" });

/** Shows the view afresh through the sidebar, as the operator would, and waits for its load to end. */
async function show(view) {
  // A link to the view already shown keeps it as it is: pass by another view first.
  if (new URL(page.url()).pathname === view.href) await navigate(page, view.href === "/" ? "/returns" : "/");
  await navigate(page, view.href);
  // The view's first drawing has its title and its spinner together; the load ends with the spinner.
  await page.getByText(view.description, { exact: true }).waitFor(WAIT);
  await loading().waitFor({ state: "detached", ...WAIT });
}

test("with the service up no view shows the line", async () => {
  for (const view of VIEWS) {
    await show(view);
    assert.equal(await line().count(), 0, `the line on ${view.href}`);
    if (view.href === "/") assert.equal((await headline(page, "Total Returns")).value, "1");
  }
});

test("with the service stopped every view shows the line above the content it prescribes", async () => {
  await desk.service.stop();
  for (const view of VIEWS) {
    page.consoleErrors.length = 0;
    await show(view);
    await line().waitFor(WAIT);
    const empty = page.getByText(view.emptyText, { exact: true });
    await empty.waitFor(WAIT);
    assert.equal(await line().count(), 1);
    const [lineBox, emptyBox] = [await line().boundingBox(), await empty.boundingBox()];
    assert.ok(lineBox.y + lineBox.height <= emptyBox.y, `the line is above "${view.emptyText}" on ${view.href}`);
    assert.equal(await line().evaluate((element) => getComputedStyle(element).color), MUTED);
    if (view.consoleText) {
      assert.ok(
        page.consoleErrors.some((text) => text.startsWith(view.consoleText)),
        `${view.consoleText} in ${page.consoleErrors.join("\n")}`,
      );
    }
    if (view.href === "/") {
      assert.deepEqual(await headline(page, "Total Returns"), { value: "0", subtitle: "0 received today" });
      await screenshot(page, "views-dashboard-unreachable");
    }
  }
  assert.deepEqual(page.boxes, []);
  assert.deepEqual(page.pageErrors, []);
});

test("the returns view drops the line at its next load once the service is back", async () => {
  await show(VIEWS[1]);
  await line().waitFor(WAIT);
  restarted = await startService({
    dbPath,
    allowOrigins: [desk.server.origin],
    args: ["--listen", `127.0.0.1:${desk.service.port}`],
  });
  await page.getByRole("tab", { name: "Requested" }).click();
  await line().waitFor({ state: "detached", ...WAIT });
  await page.getByRole("tab", { name: "All" }).click();
  await page.getByText("Reach Customer").waitFor(WAIT);
  assert.equal(await line().count(), 0);
});

test("with the service back every view shown again loads without the line", async () => {
  for (const view of VIEWS) {
    await show(view);
    if (view.href === "/returns") await page.getByText("Reach Customer").waitFor(WAIT);
    if (view.href === "/rmas") await page.getByTestId("rma-card").first().waitFor(WAIT);
    assert.equal(await line().count(), 0, `the line on ${view.href}`);
    if (view.href === "/") assert.equal((await headline(page, "Total Returns")).value, "1");
  }
  assert.deepEqual(page.pageErrors, []);
});

test("a proxy's failure page or an unreadable answer shows the line; a refusal of the service does not", async () => {
  const answers = [
    { answer: { status: 502, contentType: "text/html", body: "<h1>502 Bad Gateway</h1>" }, line: 1 },
    { answer: { status: 200, contentType: "text/html", body: "<html>captive portal</html>" }, line: 1 },
    { answer: { status: 404, contentType: "application/json", body: '{"error":"not found"}' }, line: 0 },
  ];
  const rmas = VIEWS.find((view) => view.href === "/rmas");
  for (const { answer, line: expected } of answers) {
    // Only the list itself: its preflight and every other request still reach the service.
    await page.route("**/ravix/rmas", (route) =>
      route.request().method() === "GET"
        ? route.fulfill({ ...answer, headers: { "Access-Control-Allow-Origin": desk.server.origin } })
        : route.fallback(),
    );
    try {
      page.consoleErrors.length = 0;
      await show(rmas);
      await page.getByText(rmas.emptyText, { exact: true }).waitFor(WAIT);
      assert.equal(await line().count(), expected, `the line after a ${answer.status} ${answer.contentType} answer`);
      assert.ok(page.consoleErrors.some((text) => text.startsWith(rmas.consoleText)), page.consoleErrors.join("\n"));
    } finally {
      await page.unroute("**/ravix/rmas");
    }
  }
});
