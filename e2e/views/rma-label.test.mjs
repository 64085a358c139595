// Print Label in a browser, where no host prints for the page: the button opens the service's
// label PDF in a new tab, for the browser's own viewer to print; the details dialog stays.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { serviceRequest } from "../lib/service.mjs";
import { WAIT, navigate, startWorkflow } from "./dashboard-returns-rmas-fixture.mjs";

let workflow;
let page;

before(async () => {
  workflow = await startWorkflow();
  page = await workflow.open("/");
});

after(() => workflow?.stop());

test("Print Label opens the RMA's label PDF in a new tab and leaves the dialog open", async () => {
  const created = await serviceRequest(workflow.service, "POST", "/returns", {
    body: { type: "CUSTOMER_RETURN", customerName: "Zoë Łukasiewicz", orderId: "ORD-5", reason: "DEFECTIVE", originalPrice: 20 },
  });
  assert.equal(created.status, 201, created.text);
  const { rmaNumber } = created.json;
  await navigate(page, "/rmas");
  const card = page.getByTestId("rma-card").filter({ hasText: rmaNumber });
  await card.waitFor(WAIT);
  await card.locator(".font-mono").first().click();
  const dialog = page.getByRole("dialog");

  const labelPath = `/ravix/rmas/${rmaNumber}/label`;
  const [tab, response] = await Promise.all([
    page.context().waitForEvent("page", WAIT),
    page.context().waitForEvent("response", { predicate: (r) => new URL(r.url()).pathname === labelPath, ...WAIT }),
    dialog.getByRole("button", { name: "Print Label" }).click(),
  ]);
  assert.notEqual(tab, page);
  assert.equal(new URL(response.url()).origin, new URL(workflow.service.baseUrl).origin);
  assert.equal(response.status(), 200);
  assert.equal(response.headers()["content-type"], "application/pdf");
  assert.deepEqual(page.boxes, []);
  assert.equal(await dialog.getByRole("button", { name: "Print Label" }).isEnabled(), true);
});
