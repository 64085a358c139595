// One return from request to paid refund, each step at a desk of its own and the payment made
// in Chromium at the desk whose certificate the browser presents; the details dialogs then show
// the real history, each step with its person and its desk.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { launchChromium, newPage } from "../lib/browser.mjs";
import { buildDist, REPO_DIR } from "../lib/dist.mjs";
import { listenablePort } from "../lib/listenable-port.mjs";
import { serveDist } from "../lib/serve-dist.mjs";
import { serviceRequest, startService } from "../lib/service.mjs";

const WAIT = { timeout: 30_000 };
// A fixed port lets later runs reuse the interface build cached for its origin.
const PREFERRED_PORT = 47_617;
const DESKS = ["desk-intake", "desk-dock", "desk-bench", "desk-money"];

const tlsDir = mkdtempSync(path.join(tmpdir(), "kestrix-walk-desks-"));
const desk = {};
let server;
let service;
let browser;
let page;

/** One step through the service's API, from the desk named. */
async function at(name, method, pathname, body) {
  const answer = await serviceRequest(service, method, pathname, { body, desk: desk[name] });
  assert.ok(answer.status < 300, `${method} ${pathname} answered ${answer.status}: ${answer.text}`);
  return answer.json;
}

before(async () => {
  for (const name of DESKS) {
    execFileSync(path.join(REPO_DIR, "scripts", "make-desk-cert"), [name], {
      cwd: REPO_DIR,
      env: { ...process.env, KESTRIX_TLS_DIR: tlsDir, DESK_CA_DIR: tlsDir },
      stdio: "ignore",
    });
    desk[name] = {
      cert: readFileSync(path.join(tlsDir, "desks", `${name}.pem`), "utf8"),
      key: readFileSync(path.join(tlsDir, "desks", `${name}.key`), "utf8"),
    };
  }
  const port = await listenablePort(PREFERRED_PORT);
  const apiOrigin = `https://localhost:${port}`;
  const distDir = await buildDist({ apiOrigin });
  server = await serveDist({ distDir, apiOrigin });
  service = await startService({
    tls: true,
    desk: desk["desk-intake"],
    allowOrigins: [server.origin],
    args: ["--listen", `127.0.0.1:${port}`, "--client-ca", path.join(tlsDir, "desk-ca.pem")],
  });
  browser = await launchChromium();
  // The browser is the paying desk: its requests show desk-money's certificate.
  page = await newPage(browser, {
    ignoreHTTPSErrors: true,
    clientCertificates: [
      { origin: apiOrigin, cert: Buffer.from(desk["desk-money"].cert), key: Buffer.from(desk["desk-money"].key) },
    ],
  });
  page.on("dialog", (box) => box.accept());
});

after(async () => {
  await browser?.close();
  await server?.close();
  await service?.stop();
  rmSync(tlsDir, { recursive: true, force: true });
});

const dialog = () => page.getByRole("dialog");
const historyRows = () => dialog().locator("[data-history=loaded] li");

test("the history of a return paid at the desk shows every step with its person and its desk", async () => {
  const created = await at("desk-intake", "POST", "/returns", {
    type: "CUSTOMER_RETURN",
    customerName: "Ada Moss",
    reason: "DEFECTIVE",
    originalPrice: 40,
  });
  await at("desk-dock", "POST", `/rmas/${encodeURIComponent(created.rmaNumber)}/receive`, { receivedBy: "Dana Cole", returnLocation: "Bay 4" });
  await at("desk-bench", "POST", "/inspections/quick", { returnId: created.id, inspectedBy: "Marcus Bell", grade: "B" });
  const refund = await at("desk-bench", "POST", "/refunds/full", { returnId: created.id, approvedBy: "Ines Park", includeShipping: false });

  await page.goto(server.url("/refunds"));
  const card = page.locator(".cursor-pointer").filter({ hasText: refund.refundId });
  await card.getByRole("button", { name: "Process" }).click();
  await dialog().getByRole("heading", { name: "Process Refund" }).waitFor(WAIT);
  await dialog().getByLabel("Processed By *").fill("Tom Reyes");
  await dialog().getByLabel("Refund Method").selectOption("PayPal");
  await dialog().getByLabel("Transaction ID").fill("TXN-4711");
  await dialog().getByRole("button", { name: "Process Refund" }).click();
  await dialog().waitFor({ state: "detached", ...WAIT });

  const expected = [
    ["Return created", "system · desk-intake", "Type: Customer Return · Reason: Defective · Price: $40.00"],
    ["Goods received", "Dana Cole · desk-dock", "Location: Bay 4"],
    ["Inspected", "Marcus Bell · desk-bench", "Grade: B · Disposition: Restock"],
    ["Refund approved", "Ines Park · desk-bench", "Refund: Full Refund · Amount: $40.00"],
    ["Refund paid", "Tom Reyes · desk-money", "Amount: $40.00 · Method: PayPal · Transaction: TXN-4711"],
  ];
  const readRows = () =>
    historyRows().evaluateAll((rows) =>
      rows.map((row) => [
        row.querySelector("span").textContent,
        row.querySelector("p").textContent,
        row.querySelector("p + p")?.textContent ?? "",
      ]),
    );

  // The refund's own dialog, opened from its card.
  await card.click();
  await historyRows().last().waitFor(WAIT);
  assert.deepEqual(await readRows(), expected);
  await dialog().getByRole("button", { name: "Close" }).last().click();
  await dialog().waitFor({ state: "detached", ...WAIT });

  // The same steps from the return's dialog.
  await page.goto(server.url("/returns"));
  await page.getByTestId("return-card").filter({ hasText: created.rmaNumber }).click();
  await historyRows().last().waitFor(WAIT);
  assert.deepEqual(await readRows(), expected);
  await page.screenshot({ path: path.join(REPO_DIR, "e2e", "artifacts", "views-return-history.png") });
  assert.deepEqual(page.errors(), []);
});
