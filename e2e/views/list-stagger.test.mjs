// The staggered entrance of a long list that keeps only the cards near the viewport in the
// document, in Chromium against the real service: a card far down the list that the operator
// scrolls to at once must still wait for its own turn, exactly as it would had every card been
// drawn with the list, and a card whose entrance is over comes back in place.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { serviceRequest } from "../lib/service.mjs";
import { WAIT, navigate, startWorkflow } from "./dashboard-returns-rmas-fixture.mjs";

const RETURN_COUNT = 100;

let desk;
let page;
/** The RMA numbers of the returns, in the list's order. */
let numbers;

before(async () => {
  desk = await startWorkflow();
  for (let i = 0; i < RETURN_COUNT; i += 1) {
    const answer = await serviceRequest(desk.service, "POST", "/returns", {
      body: { type: "CUSTOMER_RETURN", customerName: `Stagger Customer ${i}`, reason: "DEFECTIVE", originalPrice: 10 + i },
    });
    assert.equal(answer.status, 201, answer.text);
  }
  const list = await serviceRequest(desk.service, "GET", "/returns?limit=100");
  assert.equal(list.status, 200);
  numbers = list.json.map((record) => record.rmaNumber);
  assert.equal(numbers.length, RETURN_COUNT);
  page = await desk.open("/");
});

after(async () => {
  await page?.context().close();
  await desk?.stop();
});

/** A card's entrance as the browser runs it: its opacity now, and its animations not yet begun. */
const entranceOf = (rmaNumber) =>
  page.evaluate((number) => {
    const card = [...document.querySelectorAll("[data-testid=return-card]")].find((element) =>
      element.textContent.includes(number),
    );
    if (!card) return null;
    const animations = card.getAnimations();
    return {
      opacity: getComputedStyle(card).opacity,
      animations: animations.length,
      notBegun: animations.filter((animation) => {
        const { localTime } = animation.effect.getComputedTiming();
        return animation.playState === "running" && localTime < animation.effect.getTiming().delay;
      }).length,
    };
  }, rmaNumber);

test("a card scrolled to before its turn stays hidden until it, and an early card shows in place", async () => {
  await navigate(page, "/returns");
  const first = numbers[0];
  const last = numbers[RETURN_COUNT - 1];
  // The first card has entered: shown, nothing left to run.
  await page.waitForFunction(
    (number) => {
      const card = [...document.querySelectorAll("[data-testid=return-card]")].find((element) =>
        element.textContent.includes(number),
      );
      return card !== undefined && card.getAnimations().length === 0 && getComputedStyle(card).opacity === "1";
    },
    first,
    WAIT,
  );
  assert.equal(await page.getByTestId("return-card").filter({ hasText: last }).count(), 0, "the last card is not drawn yet");

  // Straight to the end of the list; the last card comes into the document.
  await page.evaluate(() => {
    const scroller = document.querySelector("[data-testid=return-card]").closest(".overflow-y-auto");
    scroller.scrollTop = scroller.scrollHeight;
  });
  await page.getByTestId("return-card").filter({ hasText: last }).waitFor({ state: "attached", ...WAIT });

  // Its turn, the hundredth in the stagger, has not come: it is drawn but not yet visible, both
  // its animations holding their first frame.
  const late = await entranceOf(last);
  assert.deepEqual(late, { opacity: "0", animations: 2, notBegun: 2 });
  assert.equal(await page.getByTestId("return-card").filter({ hasText: first }).count(), 0, "the first card left the document");

  // Back at the top, the first card, whose entrance is long over, is drawn again in place.
  await page.evaluate(() => {
    document.querySelector("[data-testid=return-card]").closest(".overflow-y-auto").scrollTop = 0;
  });
  await page.getByTestId("return-card").filter({ hasText: first }).waitFor({ state: "attached", ...WAIT });
  assert.deepEqual(await entranceOf(first), { opacity: "1", animations: 0, notBegun: 0 });
  assert.deepEqual(page.pageErrors, [], "no uncaught errors on the page");
});
