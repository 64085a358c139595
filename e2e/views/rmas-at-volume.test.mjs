// The RMAs view at a busy desk's volume, in Chromium against the real service: ten thousand
// RMAs loaded straight into the database. The page must keep only a window of cards in the
// document while every RMA stays reachable by scrolling and by search, and the count tiles
// must cover the whole list.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { BUILD_DIR, serviceRequest } from "../lib/service.mjs";
import { WAIT, navigate, startWorkflow } from "./dashboard-returns-rmas-fixture.mjs";

const RMA_COUNT = 10_000;
// A window of a 800 px page holds about seven cards; with the overscan at both ends the
// document should never hold more than a few dozen, whatever the list's length.
const MOST_CARDS_IN_DOCUMENT = 40;

let desk;
let page;
let dataDir;
/** The list as the service sends it, in its order. */
let rmas;

before(async () => {
  dataDir = mkdtempSync(path.join(tmpdir(), "kestrix-rmas-volume-"));
  const dbPath = path.join(dataDir, "returns.db");
  execFileSync(path.join(BUILD_DIR, "service", "kestrix-bulk-load"), [`sqlite:${dbPath}`, String(RMA_COUNT)], {
    stdio: "ignore",
  });
  desk = await startWorkflow({ dbPath, scrollBars: true });
  const answer = await serviceRequest(desk.service, "GET", "/rmas");
  assert.equal(answer.status, 200);
  rmas = answer.json;
  assert.equal(rmas.length, RMA_COUNT);
  page = await desk.open("/");
  await navigate(page, "/rmas");
  await page.getByTestId("rma-card").first().waitFor(WAIT);
});

after(async () => {
  await page?.context().close();
  await desk?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

const cardsInDocument = () => page.getByTestId("rma-card").count();
const numbersInDocument = () => page.locator("[data-testid=rma-card] .font-mono.font-semibold").allTextContents();
const searchField = () => page.getByPlaceholder("Search by RMA number or tracking...");

/** The page's scrolling element and how far down it is. */
const scrollState = () =>
  page.evaluate(() => {
    const scroller = document.querySelector("[data-testid=rma-card]").closest(".overflow-y-auto");
    return { top: scroller.scrollTop, bottom: scroller.scrollHeight - scroller.clientHeight };
  });

/** Whether the card of that RMA is in the document and inside the window. */
const cardIsVisible = (rmaNumber) =>
  page.evaluate((number) => {
    const card = [...document.querySelectorAll("[data-testid=rma-card]")].find((element) =>
      element.textContent.includes(number),
    );
    if (!card) return false;
    const box = card.getBoundingClientRect();
    return box.bottom > 0 && box.top < window.innerHeight;
  }, rmaNumber);

async function expectOnlyAWindowOfCards(where) {
  const count = await cardsInDocument();
  assert.ok(count > 0 && count <= MOST_CARDS_IN_DOCUMENT, `${count} cards in the document ${where}`);
}

test("the first cards come in the service's order, and the tiles count the whole list", async () => {
  await expectOnlyAWindowOfCards("at the top");
  const shown = await numbersInDocument();
  assert.deepEqual(
    shown,
    rmas.slice(0, shown.length).map((rma) => rma.rmaNumber),
  );
  const expected = ["ACTIVE", "USED", "EXPIRED", "CANCELLED"].map((status) =>
    String(rmas.filter((rma) => rma.status === status).length),
  );
  const tiles = await page.locator("[data-testid^=rma-count-] p").allTextContents();
  assert.deepEqual(tiles, expected);
});

test("the wheel, the keyboard and the scroll bar move through the list with a window of cards", async () => {
  const list = page.getByTestId("rma-card").first();
  const box = await list.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let turn = 0; turn < 5; turn += 1) await page.mouse.wheel(0, 2000);
  await expect(async () => assert.ok((await scrollState()).top >= 5000, "the wheel scrolled the page"));
  await expectOnlyAWindowOfCards("after the wheel");
  const afterWheel = await numbersInDocument();
  assert.ok(!afterWheel.includes(rmas[0].rmaNumber), "the first card has left the document");

  // The keyboard scrolls the element last clicked in: the page's heading, which opens nothing.
  await page.getByRole("heading", { name: "RMA Management" }).click();
  await page.keyboard.press("End");
  const last = rmas.at(-1).rmaNumber;
  await expect(async () => {
    // Cards measured on the way down can lengthen the list: End again until nothing moves.
    const { top, bottom } = await scrollState();
    if (top < bottom - 1) await page.keyboard.press("End");
    assert.ok(await cardIsVisible(last), `the last RMA ${last} is on screen`);
  });
  await expectOnlyAWindowOfCards("at the end");

  // Dragging the scroll bar's thumb from the bottom of its track to the top.
  const scroller = await page.evaluate(() => {
    const element = document.querySelector("[data-testid=rma-card]").closest(".overflow-y-auto");
    const rect = element.getBoundingClientRect();
    return { right: rect.right, top: rect.top, bottom: rect.bottom, barWidth: element.offsetWidth - element.clientWidth };
  });
  assert.ok(scroller.barWidth > 0, "the page shows a scroll bar");
  const barX = scroller.right - scroller.barWidth / 2;
  await page.mouse.move(barX, scroller.bottom - scroller.barWidth - 4);
  await page.mouse.down();
  await page.mouse.move(barX, scroller.top - 50, { steps: 10 });
  await page.mouse.up();
  await expect(async () => assert.ok(await cardIsVisible(rmas[0].rmaNumber), "back at the first RMA"));
  await expectOnlyAWindowOfCards("after the scroll bar");
});

test("the last RMA's card opens its details", async () => {
  await page.getByRole("heading", { name: "RMA Management" }).click();
  await page.keyboard.press("End");
  const last = rmas.at(-1).rmaNumber;
  await expect(async () => {
    const { top, bottom } = await scrollState();
    if (top < bottom - 1) await page.keyboard.press("End");
    assert.ok(await cardIsVisible(last));
  });
  await page.getByTestId("rma-card").filter({ hasText: last }).locator(".font-mono").first().click();
  const dialog = page.getByRole("dialog");
  await dialog.getByRole("heading", { name: last }).waitFor(WAIT);
  await dialog.getByRole("button", { name: /^(Close|Extend 30 Days)$/ }).first().waitFor(WAIT);
  await dialog.getByRole("button", { name: "Close" }).first().click();
  await dialog.waitFor({ state: "detached", ...WAIT });
});

test("search finds any RMA of the list", async () => {
  const picks = [rmas[0], rmas[Math.floor(RMA_COUNT / 2)], rmas[RMA_COUNT - 1]];
  for (const rma of picks) {
    await searchField().fill(rma.rmaNumber);
    await expect(async () => assert.deepEqual(await numbersInDocument(), [rma.rmaNumber]));
  }
  // A part of a number matches every RMA that contains it, in the list's order.
  const part = rmas[4_321].rmaNumber.slice(0, -1).toLowerCase();
  const matching = rmas.filter((rma) =>
    [rma.rmaNumber, rma.returnTrackingNumber ?? ""].some((text) => text.toLowerCase().includes(part)),
  );
  assert.ok(matching.length > 1 && matching.length < MOST_CARDS_IN_DOCUMENT / 2, `${matching.length} matches`);
  await searchField().fill(part);
  await expect(async () =>
    assert.deepEqual(
      await numbersInDocument(),
      matching.map((rma) => rma.rmaNumber),
    ),
  );
  await searchField().fill("");
  await expect(async () => assert.equal((await numbersInDocument())[0], rmas[0].rmaNumber));
  await expectOnlyAWindowOfCards("after clearing the search");
  assert.deepEqual(page.pageErrors, [], "no uncaught errors on the page");
});

/** Retries an assertion until it holds or the wait runs out, then fails with its last error. */
async function expect(check) {
  const deadline = Date.now() + WAIT.timeout;
  for (;;) {
    try {
      await check();
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}
