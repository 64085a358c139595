// The money end of the returns desk in Chromium against the real service: inspect received
// returns quickly and in detail, then approve a full and a partial refund, deny one, and pay
// one out. Returns are created and received through the service's API first, as the desk's
// earlier steps would leave them.
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { launchChromium, newPage } from "../lib/browser.mjs";
import { buildDist, REPO_DIR } from "../lib/dist.mjs";
import { listenablePort } from "../lib/listenable-port.mjs";
import { serveDist } from "../lib/serve-dist.mjs";
import { serviceRequest, startService } from "../lib/service.mjs";

const ARTIFACTS = path.join(REPO_DIR, "e2e", "artifacts");
const WAIT = { timeout: 30_000 };
// The interface build has the service origin compiled in and is cached per origin: a fixed
// port lets later runs reuse it. Another port is taken only when this one is busy.
const PREFERRED_PORT = 47_613;

let server;
let service;
let browser;
let page;
/** The returns of the test, in creation order: { id, rmaNumber, price, customer }. */
const returns = [];
/** Message and confirmation boxes the page showed, in order. */
const boxes = [];

async function api(method, pathname, body) {
  const answer = await serviceRequest(service, method, pathname, body === undefined ? {} : { body });
  assert.ok(answer.status < 300, `${method} ${pathname} answered ${answer.status}: ${answer.text}`);
  return answer.json;
}

/** Saves what the operator sees, once the colour changes and glides of the last step are over. */
async function screenshot(name) {
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getTiming().iterations !== Infinity)
        .map((animation) => animation.finished.catch(() => {})),
    ),
  );
  // Springs run on script timers that the page does not list; give them a moment.
  await page.waitForTimeout(700);
  await page.screenshot({ path: path.join(ARTIFACTS, `${name}.png`) });
}

const dialog = () => page.getByRole("dialog");
const queueCard = (rmaNumber) => page.getByRole("region").locator(".rounded-xl").filter({ hasText: rmaNumber }).last();

async function dialogClosed() {
  await dialog().waitFor({ state: "detached", ...WAIT });
}

before(async () => {
  const port = await listenablePort(PREFERRED_PORT);
  const apiOrigin = `http://127.0.0.1:${port}`;
  const distDir = await buildDist({ apiOrigin });
  server = await serveDist({ distDir, apiOrigin });
  service = await startService({ allowOrigins: [server.origin], args: ["--listen", `127.0.0.1:${port}`] });
  browser = await launchChromium();
  await mkdir(ARTIFACTS, { recursive: true });

  const customers = [
    ["Ada Moss", 40],
    ["Ben Ortiz", 60],
    ["Cleo Park", 25],
    ["Dev Rao", 80],
  ];
  for (const [customer, price] of customers) {
    const created = await api("POST", "/returns", {
      type: "CUSTOMER_RETURN",
      customerName: customer,
      reason: "DEFECTIVE",
      originalPrice: price,
    });
    await api("POST", `/rmas/${encodeURIComponent(created.rmaNumber)}/receive`, { receivedBy: "Dock 2" });
    returns.push({ id: created.id, rmaNumber: created.rmaNumber, price, customer });
  }

  page = await newPage(browser, { viewport: { width: 1280, height: 800 } });
  page.on("dialog", async (box) => {
    boxes.push({ type: box.type(), message: box.message() });
    await box.accept();
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
  await service?.stop();
});

test("a received return is inspected quickly from the queue", async () => {
  await page.goto(server.url("/inspections"));
  const heading = page.getByRole("heading", { name: /^Awaiting Inspection \(/ });
  await heading.waitFor(WAIT);
  assert.equal(await heading.textContent(), "Awaiting Inspection (4)");
  await page.getByText("No inspections found").waitFor(WAIT);
  await screenshot("views-inspections-queue");

  const [first] = returns;
  await queueCard(first.rmaNumber).getByRole("button", { name: "Start Inspection" }).click();
  await dialog().getByRole("heading", { name: "Inspect Return" }).waitFor(WAIT);
  await dialog().getByLabel("Inspector Name *").fill("Lee Park");
  await dialog().getByRole("button", { name: "A", exact: true }).click();
  await dialog().getByText("A - Like New").waitFor(WAIT);
  await screenshot("views-inspect-quick");
  await dialog().getByRole("button", { name: "Complete Inspection" }).click();
  await dialogClosed();

  await page.getByRole("heading", { name: "Awaiting Inspection (3)" }).waitFor(WAIT);
  const [inspection] = await api("GET", "/inspections?limit=100");
  assert.equal(inspection.rmaNumber, first.rmaNumber);
  assert.equal(inspection.inspectedBy, "Lee Park");
  assert.equal(inspection.grade, "A");
  await page.getByText(inspection.inspectionId).waitFor(WAIT);
});

test("a received return is inspected in detail and its details read back", async () => {
  const second = returns[1];
  await queueCard(second.rmaNumber).getByText(second.customer).click();
  await dialog().getByRole("tab", { name: "Detailed Inspection" }).click();
  await dialog().getByLabel("Inspector Name *").fill("Kim Lo");
  await dialog().getByRole("button", { name: "C", exact: true }).click();
  await dialog().getByText("Has original packaging").click();
  await dialog().getByText("Has physical damage").click();
  await dialog().getByLabel("Damage Description").fill("Scratched lid");
  await dialog().getByLabel("Recommended Disposition").selectOption("REFURBISH");
  await dialog().getByLabel("Notes").fill("Works after reset\n  keep charger");
  await screenshot("views-inspect-detailed");
  await dialog().getByRole("button", { name: "Complete Inspection" }).click();
  await dialogClosed();
  await page.getByRole("heading", { name: "Awaiting Inspection (2)" }).waitFor(WAIT);
  await page.getByText("Kim Lo").waitFor(WAIT);
  await screenshot("views-inspections");

  const detailed = (await api("GET", "/inspections?limit=100")).find((entry) => entry.rmaNumber === second.rmaNumber);
  assert.deepEqual(
    {
      grade: detailed.grade,
      isFunctional: detailed.isFunctional,
      hasOriginalPackaging: detailed.hasOriginalPackaging,
      hasAllAccessories: detailed.hasAllAccessories,
      hasPhysicalDamage: detailed.hasPhysicalDamage,
      damageDescription: detailed.damageDescription,
      recommendedDisposition: detailed.recommendedDisposition,
      notes: detailed.notes,
    },
    {
      grade: "C",
      isFunctional: true,
      hasOriginalPackaging: true,
      hasAllAccessories: false,
      hasPhysicalDamage: true,
      damageDescription: "Scratched lid",
      recommendedDisposition: "REFURBISH",
      notes: "Works after reset\n  keep charger",
    },
  );

  // Grade filter by chip, then the details of the detailed inspection.
  await page.getByRole("group", { name: "Grade counts" }).getByText("C", { exact: true }).click();
  assert.equal(await page.getByRole("tab", { name: "Grade C" }).getAttribute("aria-selected"), "true");
  await page.getByText(detailed.inspectionId).click();
  await dialog().getByRole("heading", { name: detailed.inspectionId }).waitFor(WAIT);
  for (const text of ["Functional", "Original Packaging", "Has Physical Damage", "Scratched lid", "Refurbish"]) {
    await dialog().getByText(text, { exact: true }).waitFor(WAIT);
  }
  await screenshot("views-inspection-details");
  await dialog().getByRole("button", { name: "Close" }).last().click();
  await dialogClosed();
  assert.deepEqual(boxes, []);
});

test("a full and a partial refund are approved, one refund is denied and one is paid out", async () => {
  // The last two returns are inspected through the service, as another desk would.
  for (const { id } of returns.slice(2)) {
    await api("POST", "/inspections/quick", { returnId: id, inspectedBy: "Desk 3", grade: "B" });
  }
  await page.goto(server.url("/refunds"));
  const heading = page.getByRole("heading", { name: /^Awaiting Refund Approval \(/ });
  await heading.waitFor(WAIT);
  assert.equal(await heading.textContent(), "Awaiting Refund Approval (4)");
  await screenshot("views-refunds-queue");

  const [full, partial, denied] = returns;
  await queueCard(full.rmaNumber).getByRole("button", { name: "Approve" }).click();
  await dialog().getByRole("heading", { name: "Approve Refund" }).waitFor(WAIT);
  assert.equal(await dialog().getByText("$40.00").count(), 1);
  await dialog().getByLabel("Approved By *").fill("Sam Reed");
  await dialog().getByRole("button", { name: "Approve Refund" }).click();
  await dialogClosed();
  await page.getByRole("heading", { name: "Awaiting Refund Approval (3)" }).waitFor(WAIT);

  await queueCard(partial.rmaNumber).getByRole("button", { name: "Approve" }).click();
  await dialog().getByRole("tab", { name: "Partial Refund" }).click();
  await dialog().getByLabel("Refund Amount").fill("50");
  await dialog().getByLabel("Restocking Fee").fill("5");
  await dialog().getByLabel("Shipping Refund").fill("2.5");
  await dialog().getByText("$47.50").waitFor(WAIT);
  // The browser's own check refuses three decimals: nothing is sent while it stands.
  await dialog().getByLabel("Restocking Fee").fill("5.125");
  await dialog().getByLabel("Approved By *").fill("Sam Reed");
  await dialog().getByRole("button", { name: "Approve Refund" }).click();
  assert.equal(
    await dialog()
      .getByLabel("Restocking Fee")
      .evaluate((input) => input.validity.stepMismatch),
    true,
  );
  await dialog().getByLabel("Restocking Fee").fill("5");
  await dialog().getByLabel("Notes").fill("Missing manual");
  await screenshot("views-refund-approve");
  await dialog().getByRole("button", { name: "Approve Refund" }).click();
  await dialogClosed();
  await page.getByRole("heading", { name: "Awaiting Refund Approval (2)" }).waitFor(WAIT);

  await queueCard(denied.rmaNumber).getByRole("button", { name: "Deny" }).click();
  await page.getByRole("heading", { name: "Awaiting Refund Approval (1)" }).waitFor(WAIT);
  assert.deepEqual(boxes, [{ type: "confirm", message: "Deny this refund?" }]);

  const refunds = await api("GET", "/refunds?limit=100");
  const byRma = Object.fromEntries(refunds.map((refund) => [refund.rmaNumber, refund]));
  assert.deepEqual(
    [byRma[full.rmaNumber], byRma[partial.rmaNumber], byRma[denied.rmaNumber]].map((refund) => [
      refund.status,
      refund.refundType,
      refund.netRefund,
    ]),
    [
      ["APPROVED", "FULL", 40],
      ["APPROVED", "PARTIAL", 47.5],
      ["CANCELLED", "NONE", 0],
    ],
  );
  const figure = (caption) => page.getByRole("group", { name: caption });
  await figure("Ready to Process").getByText("2", { exact: true }).waitFor(WAIT);
  await figure("Pending Amount").getByText("$87.50").waitFor(WAIT);

  const fullRefund = byRma[full.rmaNumber];
  const card = page.locator(".cursor-pointer").filter({ hasText: fullRefund.refundId });
  await card.getByRole("button", { name: "Process" }).click();
  await dialog().getByRole("heading", { name: "Process Refund" }).waitFor(WAIT);
  await dialog().getByLabel("Processed By *").fill("Kim Lo");
  await dialog().getByLabel("Refund Method").selectOption("PayPal");
  await dialog().getByLabel("Transaction ID").fill("TXN-4711");
  await screenshot("views-refund-process");
  await dialog().getByRole("button", { name: "Process Refund" }).click();
  await dialogClosed();

  await figure("Processed Today").getByText("1", { exact: true }).waitFor(WAIT);
  await figure("Pending Amount").getByText("$47.50").waitFor(WAIT);
  await page.getByRole("tab", { name: "Processed" }).click();
  await card.getByText("PROCESSED", { exact: true }).waitFor(WAIT);
  assert.equal(await card.getByRole("button", { name: "Process" }).count(), 0);
  const paid = (await api("GET", "/refunds?limit=100")).find((refund) => refund.refundId === fullRefund.refundId);
  assert.deepEqual(
    [paid.status, paid.processedBy, paid.refundMethod, paid.transactionId],
    ["PROCESSED", "Kim Lo", "PayPal", "TXN-4711"],
  );

  await card.click();
  // Exact: the history section below names the transaction too, within a longer line.
  await dialog().getByText("TXN-4711", { exact: true }).waitFor(WAIT);
  await screenshot("views-refund-details");
  await dialog().getByRole("button", { name: "Close" }).last().click();
  await dialogClosed();
  await page.getByRole("tab", { name: "All" }).click();
  await screenshot("views-refunds");
  assert.deepEqual(page.errors(), []);
});
