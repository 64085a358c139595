// Accessibility of every view and every dialog, checked by axe-core in Chromium against the
// real service with demo data. Serious and critical findings fail the test, except the few
// listed in LOOK_FINDINGS, which the prescribed look itself causes.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { after, before, test } from "node:test";
import { WAIT, navigate, startWorkflow } from "./dashboard-returns-rmas-fixture.mjs";

const AXE_SOURCE = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/**
 * Findings that the look prescribes and that stay as they are: rule id and a test of the
 * offending element's HTML, each with its reason.
 */
const LOOK_FINDINGS = [
  {
    rule: "color-contrast",
    html: /\btext-text-muted\b/,
    reason:
      "the theme's text-muted (#6b6b6b) for captions, empty states and the version label gives " +
      "3.3 to 3.5:1 on the prescribed dark surfaces (#111111 to #1a1a1a), below 4.5:1 for small text",
  },
  {
    rule: "color-contrast",
    html: /\btext-zinc-500\b|color: rgb\(113, 113, 122\)/,
    reason:
      "the inspection form's step indicator draws descriptions and later steps' labels in zinc-500 " +
      "(#71717a), 3.6:1 on the dialog's #1a1a1a",
  },
  {
    rule: "color-contrast",
    html: /^<span class="relative z-10 transition-colors text-black">/,
    reason:
      "the page's active tab keeps its black label while a dialog's own tab bar holds the one shared " +
      "pill, so the label stands on the page's dark background, under the dialog's backdrop",
  },
];

let desk;
let page;

before(async () => {
  desk = await startWorkflow({ serviceArgs: ["--seed-demo", "40"] });
  page = await desk.open("/");
  await page.getByText("Total Returns").waitFor(WAIT);
});

after(async () => {
  await page?.context().close();
  await desk?.stop();
});

/** Waits for the entrances and fades to end, so colours are checked as the operator sees them. */
async function settle() {
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getTiming().iterations !== Infinity)
        .map((animation) => animation.finished.catch(() => {})),
    ),
  );
  // Springs and staggered entrances run on script timers that the page does not list.
  await page.waitForTimeout(1500);
}

/** The serious and critical findings on the page as it is now, less the listed ones. */
async function findings() {
  await settle();
  // Evaluated through the automation channel, which the page's content policy leaves alone.
  await page.evaluate(AXE_SOURCE);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map(({ id, impact, help, nodes }) => ({
      id,
      impact,
      help,
      nodes: nodes.map((node) => ({ html: node.html, target: node.target.join(" "), summary: node.failureSummary })),
    }));
  });
  return violations
    .filter(({ impact }) => impact === "serious" || impact === "critical")
    .map((violation) => ({
      ...violation,
      nodes: violation.nodes.filter(
        (node) => !LOOK_FINDINGS.some((known) => known.rule === violation.id && known.html.test(node.html)),
      ),
    }))
    .filter(({ nodes }) => nodes.length > 0);
}

async function expectNoFindings(where) {
  const found = await findings();
  assert.deepEqual(found, [], `${where}: ${JSON.stringify(found, null, 2)}`);
}

async function inDialog(open, where) {
  await open();
  const dialog = page.getByRole("dialog");
  await dialog.waitFor(WAIT);
  try {
    await expectNoFindings(where);
  } finally {
    await dialog.getByRole("button", { name: "Close" }).first().click();
    await dialog.waitFor({ state: "detached", ...WAIT });
  }
}

test("the dashboard", async () => {
  await navigate(page, "/");
  await page.getByText("Total Returns").waitFor(WAIT);
  await expectNoFindings("dashboard");
});

test("the returns view, its filters, its creation and details dialogs", async () => {
  await navigate(page, "/returns");
  await page.getByTestId("return-card").first().waitFor(WAIT);
  await expectNoFindings("returns view");
  await page.getByRole("button", { name: /Filters/ }).click();
  await expectNoFindings("returns view with its filters open");
  await inDialog(() => page.getByRole("button", { name: "New Return" }).click(), "create return dialog");
  await inDialog(() => page.getByTestId("return-card").first().click(), "return details dialog");
});

test("the RMAs view, its details and receive dialogs", async () => {
  await navigate(page, "/rmas");
  await page.getByTestId("rma-card").first().waitFor(WAIT);
  await expectNoFindings("RMAs view");
  await inDialog(
    () => page.getByTestId("rma-card").first().locator(".font-mono").first().click(),
    "RMA details dialog",
  );
  const active = page.getByTestId("rma-card").filter({ has: page.getByRole("button", { name: "Receive Return" }) });
  await inDialog(() => active.first().getByRole("button", { name: "Receive Return" }).click(), "receive dialog");
});

test("the inspections view, its inspection form and details dialogs", async () => {
  await navigate(page, "/inspections");
  await page.getByText(/^INS-/).first().waitFor(WAIT);
  await expectNoFindings("inspections view");
  const queue = page.getByRole("region", { name: "Awaiting Inspection" });
  await inDialog(() => queue.getByRole("button", { name: "Start Inspection" }).first().click(), "quick inspection dialog");
  await inDialog(async () => {
    await queue.getByRole("button", { name: "Start Inspection" }).first().click();
    await page.getByRole("dialog").getByRole("tab", { name: "Detailed Inspection" }).click();
  }, "detailed inspection dialog");
  await inDialog(() => page.getByText(/^INS-/).first().click(), "inspection details dialog");
});

test("the refunds view, its approval, processing and details dialogs", async () => {
  await navigate(page, "/refunds");
  await page.getByText(/^REF-/).first().waitFor(WAIT);
  await expectNoFindings("refunds view");
  const queue = page.getByRole("region", { name: "Awaiting Refund Approval" });
  await inDialog(() => queue.getByRole("button", { name: "Approve" }).first().click(), "approval dialog");
  await inDialog(async () => {
    await queue.getByRole("button", { name: "Approve" }).first().click();
    await page.getByRole("dialog").getByRole("tab", { name: "Partial Refund" }).click();
  }, "partial approval dialog");
  await inDialog(() => page.getByRole("button", { name: "Process" }).first().click(), "processing dialog");
  await inDialog(() => page.getByText(/^REF-/).first().click(), "refund details dialog");
});
