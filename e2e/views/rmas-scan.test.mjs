// Receiving by scan in Chromium against the real service: codes typed key by key into the scan
// field, as a scanner acting as a keyboard types them, one after another without waiting for
// the answers. Each line shown is checked, and the service's records and audit trail after.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { serviceRequest, startService } from "../lib/service.mjs";
import { WAIT, startWorkflow } from "./dashboard-returns-rmas-fixture.mjs";

/** Debian's libfaketime (package faketime), for threaded programs. */
const FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";
const DESK = { receivedBy: "Dock Anna", location: "Bin A-23" };
const WARNING = "rgb(234, 179, 8)";
const SUCCESS = "rgb(34, 197, 94)";

let dataDir;
let desk;
let page;
const rma = {};

async function createReturn(service, customerName) {
  const created = await serviceRequest(service, "POST", "/returns", {
    body: { type: "CUSTOMER_RETURN", reason: "DEFECTIVE", originalPrice: 25, customerName },
  });
  assert.equal(created.status, 201, created.text);
  return created.json;
}

before(async () => {
  dataDir = mkdtempSync(path.join(tmpdir(), "kestrix-scan-"));
  const dbPath = path.join(dataDir, "returns.db");
  // An RMA issued forty days ago, on a service whose clock stood then: thirty days on, it expired.
  const past = await startService({
    dbPath,
    launcher: ["env", `LD_PRELOAD=${FAKETIME_LIBRARY}`, "FAKETIME=-40d", "FAKETIME_DONT_FAKE_MONOTONIC=1"],
  });
  rma.expired = (await createReturn(past, "Old Parcel")).rmaNumber;
  await past.stop();

  desk = await startWorkflow({ dbPath });
  const { service } = desk;
  rma.first = (await createReturn(service, "Marta Kowalski")).rmaNumber;
  rma.second = (await createReturn(service, "Zoë Łukasiewicz")).rmaNumber;
  rma.used = (await createReturn(service, "Tom Brandt")).rmaNumber;
  rma.cancelled = (await createReturn(service, "Ines Duarte")).rmaNumber;
  const earlier = await serviceRequest(service, "POST", `/rmas/${rma.used}/receive`, { body: { receivedBy: "Earlier Desk" } });
  assert.equal(earlier.status, 200, earlier.text);
  const cancelled = await serviceRequest(service, "POST", `/rmas/${rma.cancelled}/cancel`, { body: { reason: "Changed mind" } });
  assert.equal(cancelled.status, 200, cancelled.text);

  page = await desk.open("/rmas");
  await page.getByTestId("rma-card").first().waitFor(WAIT);
});

after(async () => {
  await page?.context().close();
  await desk?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

const rmaOf = async (number) => (await serviceRequest(desk.service, "GET", `/rmas/${number}`)).json;
const countOf = (status) => page.getByTestId(`rma-count-${status}`).locator("p").textContent();

test("the desk is asked once, on the first opening by the shortcut", async () => {
  await page.keyboard.press("F2");
  const panel = page.getByTestId("scan-panel");
  await panel.getByLabel("Received By *").waitFor(WAIT);
  assert.equal(await panel.getByLabel("Received By *").evaluate((field) => field === document.activeElement), true);
  await page.keyboard.type(DESK.receivedBy);
  await panel.getByLabel("Location").fill(DESK.location);
  await panel.getByRole("button", { name: "Start Scanning" }).click();
  const field = page.getByRole("textbox", { name: "RMA number", exact: true });
  await field.waitFor(WAIT);
  assert.equal(await field.evaluate((input) => input === document.activeElement), true);

  // Closed and opened again by the button, the panel remembers the desk.
  await panel.getByRole("button", { name: "Close Scan to Receive" }).click();
  await page.getByRole("button", { name: /Scan to Receive/ }).click();
  assert.equal(await page.getByTestId("scan-desk").textContent(), `Receiving as ${DESK.receivedBy} at ${DESK.location}`);
  assert.equal(await field.evaluate((input) => input === document.activeElement), true);
});

test("typed scans are answered in order, each on its line, and only the active RMAs change", async () => {
  // Every line the page shows, with its colour, as it is shown.
  await page.evaluate(() => {
    window.scanLines = [];
    const line = document.querySelector("[data-testid=scan-result]");
    new MutationObserver(() => {
      const sequence = Number(line.dataset.scan);
      if (window.scanLines.at(-1)?.sequence === sequence) return;
      window.scanLines.push({ sequence, text: line.textContent, tone: line.dataset.tone, color: getComputedStyle(line).color });
    }).observe(line, { attributes: true, childList: true, subtree: true, characterData: true });
  });
  const scans = [
    [`  ${rma.first.toLowerCase()} `, "success", `${rma.first} received: Marta Kowalski`],
    [rma.first, "calm", `${rma.first} is already received.`],
    [rma.used.toLowerCase(), "warning", `${rma.used} is used: it was received before. Nothing changed.`],
    [` ${rma.expired}`, "warning", `${rma.expired} has expired. Nothing changed.`],
    [rma.cancelled, "warning", `${rma.cancelled} is cancelled. Nothing changed.`],
    ["rma-2026-999999", "warning", "No RMA RMA-2026-999999. Nothing changed."],
    [`\t${rma.second.toLowerCase()}  `, "success", `${rma.second} received: Zoë Łukasiewicz`],
    [`${rma.second} `, "calm", `${rma.second} is already received.`],
  ];
  // Typed one after the other at a scanner's pace, without waiting for any answer.
  for (const [typed] of scans) {
    await page.keyboard.type(typed, { delay: 4 });
    await page.keyboard.press("Enter");
  }
  await page.waitForFunction((count) => window.scanLines.length >= count, scans.length, WAIT);
  const lines = await page.evaluate(() => window.scanLines);
  assert.deepEqual(
    lines.map(({ text, tone }) => [tone, text]),
    scans.map(([, tone, text]) => [tone, text]),
  );
  for (const { tone, color, text } of lines) {
    if (tone === "warning") assert.equal(color, WARNING, text);
    if (tone === "success") assert.equal(color, SUCCESS, text);
    if (tone === "calm") assert.notEqual(color, WARNING, text);
  }
  assert.equal(await page.getByRole("textbox", { name: "RMA number", exact: true }).inputValue(), "");

  // The list and the tiles follow: both active RMAs are used now.
  await page.waitForFunction(
    () => document.querySelector("[data-testid=rma-count-ACTIVE] p")?.textContent === "0",
    null,
    WAIT,
  );
  assert.equal(await countOf("USED"), "3");
  assert.equal(await countOf("EXPIRED"), "1");
  assert.equal(await countOf("CANCELLED"), "1");
  assert.deepEqual(page.boxes, []);
});

test("the service received each active RMA once, as this desk, and changed nothing else", async () => {
  for (const number of [rma.first, rma.second]) {
    const record = await rmaOf(number);
    assert.equal(record.status, "USED");
    assert.equal(record.receivedBy, DESK.receivedBy);
    assert.equal(record.returnLocation, DESK.location);
    const history = (await serviceRequest(desk.service, "GET", `/returns/${record.returnId}/history`)).json;
    const receipts = history.filter((entry) => entry.action === "rma.receive");
    assert.equal(receipts.length, 1, JSON.stringify(history));
    assert.equal(receipts[0].person, DESK.receivedBy);
    assert.equal(receipts[0].details.location, DESK.location);
  }
  const used = await rmaOf(rma.used);
  assert.equal(used.receivedBy, "Earlier Desk");
  assert.equal((await rmaOf(rma.expired)).status, "EXPIRED");
  assert.equal((await rmaOf(rma.cancelled)).status, "CANCELLED");
  const usedHistory = (await serviceRequest(desk.service, "GET", `/returns/${used.returnId}/history`)).json;
  assert.equal(usedHistory.filter((entry) => entry.action === "rma.receive").length, 1);
});
