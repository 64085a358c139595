// The look of every view and dialog at rest, with the demo data, in Chromium against the real
// service, held against the committed baselines (see pictures.mjs).
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import path from "node:path";
import { matchBaseline, PICTURE_ARTIFACTS, REST_SCRIPT } from "./pictures.mjs";
import { lookPage, startLookDesk } from "../views/look-fixture.mjs";

const WAIT = { timeout: 20_000 };

let desk;
let page;

before(async () => {
  desk = await startLookDesk();
  page = await desk.open("/", lookPage());
});

after(async () => {
  await page?.context().close();
  await desk?.stop();
});

/** Follows a sidebar link without moving the pointer over the sidebar, which would open it. */
async function follow(target, href) {
  await target.getByTestId("desktop-sidebar").locator(`nav a[href="${href}"]`).dispatchEvent("click");
  await target.waitForURL((url) => url.pathname === href);
}

/** Brings the page to rest with the pointer on empty space, and compares it with its baseline. */
async function expectLook(target, name) {
  await target.mouse.move(target.viewportSize().width - 4, target.viewportSize().height - 4);
  // Every view is pictured from its top, however a click may have scrolled it.
  await target.evaluate(() => {
    for (const element of document.querySelectorAll("*")) {
      if (element.scrollTop > 0) element.scrollTo({ top: 0, behavior: "instant" });
    }
  });
  // Twice: what an ended animation sets off (a dialog's removal, a list drawn on) ends too.
  for (let round = 0; round < 2; round += 1) {
    await target.evaluate(`(() => { ${REST_SCRIPT} })()`);
    await target.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  }
  await target.evaluate(() => document.fonts.ready);
  const problem = await matchBaseline(name, await target.screenshot());
  assert.equal(problem, null, problem ?? "");
}

const dialog = () => page.locator("[role=dialog]");

// Controls are pressed without the pointer: a card under the pointer tilts toward it, and the
// picture would then depend on where the press landed.
const press = (locator) => locator.dispatchEvent("click");

async function closeDialog() {
  // The title row's cross (some dialogs have a "Close" button of their own further down).
  await press(dialog().getByRole("button", { name: "Close", exact: true }).first());
  await page.evaluate(`(() => { ${REST_SCRIPT} })()`);
  await dialog().waitFor({ state: "detached", ...WAIT });
}

/** Opens a dialog, compares its look, and closes it again. */
async function dialogLook(name, open) {
  await open();
  try {
    await dialog().waitFor(WAIT);
  } catch (error) {
    await page.screenshot({ path: path.join(PICTURE_ARTIFACTS, `${name}.no-dialog.png`) });
    throw error;
  }
  // A details dialog's history arrives after the dialog: pictured once it is in.
  if ((await dialog().locator("[data-history]").count()) > 0)
    await dialog().locator('[data-history="loaded"]').waitFor(WAIT);
  await expectLook(page, name);
  await closeDialog();
}

const firstCard = (testId) => page.getByTestId(testId).first();
const queueCard = (heading) => page.locator("main").getByText(heading).locator("xpath=../..").locator(".cursor-pointer").first();

test("dashboard", async () => {
  await page.locator("[data-stat-card]").nth(3).waitFor(WAIT);
  await page.getByText("Financial Summary").waitFor(WAIT);
  await expectLook(page, "dashboard");
});

test("returns, with the filters open, and its dialogs", async () => {
  await follow(page, "/returns");
  await firstCard("return-card").waitFor(WAIT);
  await press(page.getByRole("button", { name: "Filters" }));
  await page.locator("main select").waitFor(WAIT);
  await expectLook(page, "returns-filters-open");
  await press(page.getByRole("button", { name: "Filters" }));
  await dialogLook("return-details", () => press(firstCard("return-card")));
  await dialogLook("return-create", () => press(page.getByRole("button", { name: "New Return" })));
});

test("RMAs and their dialogs", async () => {
  await follow(page, "/rmas");
  await firstCard("rma-card").waitFor(WAIT);
  await expectLook(page, "rmas");
  await dialogLook("rma-details", () => press(firstCard("rma-card")));
  await dialogLook("rma-receive", () => press(page.getByTestId("rma-card").getByRole("button", { name: "Receive" }).first()));
});

test("inspections and their dialogs", async () => {
  await follow(page, "/inspections");
  await firstCard("inspection-card").waitFor(WAIT);
  await expectLook(page, "inspections");
  await dialogLook("inspection-details", () => press(firstCard("inspection-card")));
  await dialogLook("inspection-form", () => press(queueCard("Awaiting Inspection (")));
});

test("refunds and their dialogs", async () => {
  await follow(page, "/refunds");
  await firstCard("refund-card").waitFor(WAIT);
  await expectLook(page, "refunds");
  await dialogLook("refund-details", () => press(firstCard("refund-card")));
  await dialogLook("refund-approve", () =>
    press(page.locator("main").getByText("Awaiting Refund Approval (").locator("xpath=../..").getByRole("button", { name: "Approve" }).first()),
  );
  await dialogLook("refund-process", () => press(page.getByTestId("refund-card").getByRole("button", { name: "Process" }).first()));
});

test("the compact navigation", async () => {
  const compact = await desk.open("/", lookPage({ width: 600, height: 800 }));
  try {
    await compact.getByRole("button", { name: "Open navigation" }).click();
    await compact.getByRole("button", { name: "Close navigation" }).waitFor(WAIT);
    await expectLook(compact, "compact-navigation");
  } finally {
    await compact.context().close();
  }
});
