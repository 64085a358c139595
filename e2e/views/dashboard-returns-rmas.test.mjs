// The returns desk's main road in Chromium against the real service: record returns, find
// them, receive one against its RMA, extend and cancel another, and see the dashboard follow.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  WAIT,
  headline,
  navigate,
  screenshot,
  startWorkflow,
  waitForRmaCard,
} from "./dashboard-returns-rmas-fixture.mjs";

let desk;
let page;
// RMA numbers of the two returns that the tests record, by customer.
const rmaNumbers = {};

before(async () => {
  desk = await startWorkflow();
  page = await desk.open("/");
});

after(async () => {
  await page?.context().close();
  await desk?.stop();
});

const returnCards = () => page.getByTestId("return-card");
const rmaCard = (rmaNumber) => page.getByTestId("rma-card").filter({ hasText: rmaNumber });
const dialog = () => page.getByRole("dialog");

async function createReturn({ name, email, price }) {
  await page.getByRole("button", { name: "New Return" }).click();
  const form = dialog();
  await form.getByLabel("Customer Name").fill(name);
  await form.getByLabel("Customer Email").fill(email);
  await form.getByLabel("Original Price *").fill(price);
  await form.getByRole("button", { name: "Create Return" }).click();
  await form.waitFor({ state: "detached", ...WAIT });
}

async function rmaNumberOf(customerName) {
  const card = returnCards().filter({ hasText: customerName });
  return (await card.locator(".font-mono").textContent()).trim();
}

test("the dashboard of an empty desk shows zeros", async () => {
  await page.getByText("Total Returns").waitFor(WAIT);
  assert.deepEqual(await headline(page, "Total Returns"), { value: "0", subtitle: "0 received today" });
  assert.deepEqual(await headline(page, "Active RMAs"), { value: "0", subtitle: "0 total issued" });
  assert.equal(await page.getByText("No returns data").count(), 1);
  await screenshot(page, "views-dashboard-empty");
});

test("a return is created in its dialog and found by search", async () => {
  await navigate(page, "/returns");
  await page.getByText("No returns found").waitFor(WAIT);

  // The web view's own checks refuse a price with three decimals: nothing is sent.
  await page.getByRole("button", { name: "New Return" }).click();
  await dialog().getByLabel("Original Price *").fill("12.345");
  await dialog().getByRole("button", { name: "Create Return" }).click();
  assert.equal(await dialog().getByLabel("Original Price *").evaluate((input) => input.validity.stepMismatch), true);
  await dialog().getByRole("button", { name: "Cancel" }).click();
  await dialog().waitFor({ state: "detached", ...WAIT });
  assert.equal(await returnCards().count(), 0);

  await createReturn({ name: "Marta Kowalski", email: "marta@example.com", price: "89.50" });
  await createReturn({ name: "Tom Brandt", email: "tom@example.com", price: "15" });
  await returnCards().nth(1).waitFor(WAIT);
  assert.equal(await returnCards().count(), 2);
  // Each card's content fades in while rising, the second 0.05 s after the first, held back
  // until then; the browser runs both from the stylesheet.
  const entrances = await returnCards().evaluateAll((cards) =>
    cards.map((card) => {
      const computed = getComputedStyle(card);
      return {
        name: computed.animationName,
        delay: computed.animationDelay,
        fill: computed.animationFillMode,
        fade: computed.animationDuration.split(", ")[0],
        rise: Number.parseFloat(computed.animationDuration.split(", ")[1]),
      };
    }),
  );
  for (const [index, entrance] of entrances.entries()) {
    // One delay given applies to both animations.
    assert.deepEqual(
      { name: entrance.name, delay: entrance.delay, fill: entrance.fill, fade: entrance.fade },
      { name: "card-entrance-fade, card-entrance-rise", delay: `${index * 0.05}s`, fill: "backwards, backwards", fade: "0.3s" },
    );
    assert.ok(entrance.rise > 0.1 && entrance.rise < 1, `rise of ${entrance.rise} s`);
  }
  for (const name of ["Marta Kowalski", "Tom Brandt"]) rmaNumbers[name] = await rmaNumberOf(name);
  assert.match(rmaNumbers["Marta Kowalski"], /^RMA-\d{4}-\d{6}$/);
  await screenshot(page, "views-returns");

  const search = page.getByPlaceholder("Search by RMA, order ID, customer name...");
  await search.fill("kowal");
  await search.press("Enter");
  await page.waitForFunction(() => document.querySelectorAll("[data-testid=return-card]").length === 1, null, WAIT);
  assert.match(await returnCards().first().textContent(), /Marta Kowalski/);
  assert.match(await returnCards().first().textContent(), /\$89\.50/);

  await returnCards().first().click();
  await dialog().getByText("marta@example.com").waitFor(WAIT);
  await screenshot(page, "views-return-details");
  await dialog().getByText("Close", { exact: true }).click();
  await dialog().waitFor({ state: "detached", ...WAIT });
});

test("a failed creation keeps the dialog with its entries and shows the fixed message", async () => {
  await page.route("**/ravix/returns", (route) =>
    route.request().method() === "POST"
      ? route.fulfill({ status: 500, contentType: "text/html", body: "<h1>proxy error</h1>" })
      : route.fallback(),
  );
  try {
    await page.getByRole("button", { name: "New Return" }).click();
    await dialog().getByLabel("Customer Name").fill("Will Fail");
    await dialog().getByLabel("Original Price *").fill("5");
    await dialog().getByRole("button", { name: "Create Return" }).click();
    await waitForBox("Failed to create return");
    assert.equal(await dialog().getByLabel("Customer Name").inputValue(), "Will Fail");
    assert.ok(page.consoleErrors.some((line) => line.startsWith("Failed to create return:")));
    await dialog().getByRole("button", { name: "Cancel" }).click();
    await dialog().waitFor({ state: "detached", ...WAIT });
  } finally {
    await page.unroute("**/ravix/returns");
  }
});

test("a return is received against its RMA", async () => {
  const marta = rmaNumbers["Marta Kowalski"];
  await navigate(page, "/rmas");
  const card = rmaCard(marta);
  await card.waitFor(WAIT);
  assert.match(await card.textContent(), /ACTIVE/);
  assert.match(await card.textContent(), /30 days left/);
  await screenshot(page, "views-rmas");

  await card.getByRole("button", { name: "Receive Return" }).click();
  const form = dialog();
  assert.equal(await page.getByRole("dialog").count(), 1, "the details dialog stays closed");
  await form.getByLabel("Received By *").fill("   ");
  await form.getByRole("button", { name: "Receive Return" }).click();
  await waitForBox("Please enter who received the return");

  await form.getByLabel("Received By *").fill("Lee Park");
  await form.getByLabel("Location").fill("Bin A-23");
  await form.getByRole("button", { name: "Receive Return" }).click();
  await form.waitFor({ state: "detached", ...WAIT });
  await waitForRmaCard(page, marta, "USED");
  assert.equal(await rmaCard(marta).getByRole("button", { name: "Receive Return" }).count(), 0);
});

test("an RMA is extended by 30 days and another cancelled after confirmation", async () => {
  const tom = rmaNumbers["Tom Brandt"];
  await navigate(page, "/");
  await navigate(page, "/rmas");
  await rmaCard(tom).waitFor(WAIT);

  await rmaCard(tom).locator(".font-mono").first().click();
  await dialog().getByRole("button", { name: "Extend 30 Days" }).click();
  await dialog().waitFor({ state: "detached", ...WAIT });
  await waitForRmaCard(page, tom, "60 days left");

  await rmaCard(tom).locator(".font-mono").first().click();
  page.confirmAnswer = false;
  await dialog().getByRole("button", { name: "Cancel RMA" }).click();
  await waitForBox("Are you sure you want to cancel this RMA?");
  assert.equal(await dialog().count(), 1, "declining keeps the dialog open");

  page.confirmAnswer = true;
  await dialog().getByRole("button", { name: "Cancel RMA" }).click();
  await dialog().waitFor({ state: "detached", ...WAIT });
  await waitForRmaCard(page, tom, "CANCELLED");

  await page.getByRole("tab", { name: "Cancelled" }).click();
  assert.equal(await page.getByTestId("rma-card").count(), 1);
  const tiles = await page.locator("[data-testid^=rma-count-] p").allTextContents();
  assert.deepEqual(tiles, ["0", "1", "0", "1"]);
});

test("the dashboard follows the desk's work", async () => {
  await navigate(page, "/");
  await page.getByText("Total Returns").waitFor(WAIT);
  assert.deepEqual(await headline(page, "Total Returns"), { value: "2", subtitle: "1 received today" });
  assert.deepEqual(await headline(page, "Active RMAs"), { value: "0", subtitle: "2 total issued" });
  assert.deepEqual(await headline(page, "Awaiting Inspection"), { value: "1", subtitle: "0 inspected today" });
  const statuses = await page.getByRole("list", { name: "Returns by Status" }).locator("li").allTextContents();
  assert.deepEqual(statuses.sort(), ["Denied1", "Received1"]);
  await screenshot(page, "views-dashboard");
  // The lower panels lie below an 800 px window: a taller one shows the whole page at once.
  await page.setViewportSize({ width: 1280, height: 1300 });
  await screenshot(page, "views-dashboard-full");
  await page.setViewportSize({ width: 1280, height: 800 });
  assert.deepEqual(
    page.pageErrors,
    [],
    "no uncaught errors on the page",
  );
});

async function waitForBox(message) {
  const deadline = Date.now() + WAIT.timeout;
  while (!page.boxes.some((box) => box.message === message)) {
    if (Date.now() > deadline) assert.fail(`no box "${message}"; saw ${JSON.stringify(page.boxes)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
