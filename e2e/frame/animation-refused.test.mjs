// Engines that refuse an animation must still show a working interface. Older WebKit throws
// on the CSS `linear()` easing that the tab pill's spring turns into; Chromium is made to behave
// the same way here, before the page's own script runs, and the operator's road through tabs
// and the refund approval dialog (whose form holds a tab bar of its own) must still work.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { serviceRequest } from "../lib/service.mjs";
import { WAIT, navigate, startWorkflow } from "../views/dashboard-returns-rmas-fixture.mjs";

/** Page scripts that make this Chromium refuse animations as an older engine would. */
const ENGINES = [
  {
    name: "an engine without linear() easings",
    refuse: () => {
      const supports = CSS.supports.bind(CSS);
      CSS.supports = (...args) => (args.join(" ").includes("linear(") ? false : supports(...args));
      const animate = Element.prototype.animate;
      Element.prototype.animate = function refuseLinear(keyframes, options) {
        const easings = [options?.easing, ...(Array.isArray(keyframes) ? keyframes.map((frame) => frame?.easing) : [])];
        if (easings.some((easing) => typeof easing === "string" && easing.includes("linear("))) {
          throw new TypeError(`Invalid easing: ${options.easing}`);
        }
        return animate.call(this, keyframes, options);
      };
    },
  },
  {
    name: "an engine that refuses the tab pill's glide whatever its easing",
    refuse: () => {
      const animate = Element.prototype.animate;
      Element.prototype.animate = function refusePillGlide(keyframes, options) {
        if (this.dataset?.testid === "tab-pill") throw new TypeError("The operation is not supported.");
        return animate.call(this, keyframes, options);
      };
    },
  },
];

let desk;

before(async () => {
  desk = await startWorkflow();
  const post = async (pathname, body) => {
    const answer = await serviceRequest(desk.service, "POST", pathname, { body });
    assert.ok(answer.status < 300, `${pathname}: ${answer.status} ${answer.text}`);
    return answer.json;
  };
  const created = await post("/returns", { type: "CUSTOMER_RETURN", reason: "DEFECTIVE", originalPrice: 40 });
  await post(`/rmas/${encodeURIComponent(created.rmaNumber)}/receive`, { receivedBy: "Lee Park" });
  await post("/inspections/quick", { returnId: created.id, inspectedBy: "Dana Ortiz", grade: "A" });
});

after(async () => {
  await desk?.stop();
});

for (const engine of ENGINES) {
  test(`${engine.name}: tabs switch and the approval dialog opens and works`, async () => {
    const page = await desk.open("about:blank");
    try {
      await page.addInitScript(engine.refuse);
      await page.goto(desk.server.url("/"));
      await page.getByText("Total Returns").waitFor(WAIT);
      await navigate(page, "/refunds");

      for (const tab of ["Pending", "Approved", "All"]) {
        await page.getByRole("tab", { name: tab }).click();
        await page.getByRole("tab", { name: tab, selected: true }).waitFor(WAIT);
      }

      const queue = page.getByRole("region", { name: "Awaiting Refund Approval" });
      await queue.getByRole("button", { name: "Approve" }).click();
      const dialog = page.getByRole("dialog");
      await dialog.getByRole("heading", { name: "Approve Refund" }).waitFor(WAIT);
      await dialog.getByRole("tab", { name: "Partial Refund" }).click();
      await dialog.getByText("Refund Amount").waitFor(WAIT);
      await dialog.getByRole("tab", { name: "Full Refund" }).click();
      await dialog.getByText("Refund Amount").waitFor({ state: "detached", ...WAIT });

      assert.equal(await page.getByText("This view could not be shown").count(), 0);
      assert.deepEqual(page.pageErrors, [], "no uncaught errors on the page");
      await dialog.getByRole("button", { name: "Close" }).first().click();
      await dialog.waitFor({ state: "detached", ...WAIT });
    } finally {
      await page.context().close();
    }
  });
}
