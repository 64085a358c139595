// The kit's controls and effects in a real browser, on a test-only page built from ui/kit.
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { launchChromium, newPage } from "../lib/browser.mjs";
import { REPO_DIR } from "../lib/dist.mjs";
import { serveDist } from "../lib/serve-dist.mjs";
import { buildKitPage } from "./kit-page/build.mjs";

const ARTIFACTS = path.join(REPO_DIR, "e2e", "artifacts");
const WAIT = { timeout: 15_000 };

let server;
let browser;

before(async () => {
  const distDir = await buildKitPage();
  server = await serveDist({ distDir, apiOrigin: "https://127.0.0.1:9" });
  browser = await launchChromium();
  await mkdir(ARTIFACTS, { recursive: true });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openKit() {
  const page = await newPage(browser, { viewport: { width: 1280, height: 1000 } });
  await page.goto(server.url("/"));
  await page.getByText("Spotlight panel").waitFor(WAIT);
  return page;
}

/** A test on a fresh kit page, closed afterwards whatever happens. */
function kitTest(name, body) {
  test(name, async () => {
    const page = await openKit();
    try {
      await body(page);
    } finally {
      await page.context().close();
    }
  });
}

/** The colour of one pixel of a PNG screenshot, decoded by the page itself. */
function pixelAt(page, png, x, y) {
  return page.evaluate(
    async ({ url, x, y }) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return [...context.getImageData(x, y, 1, 1).data];
    },
    { url: `data:image/png;base64,${png.toString("base64")}`, x, y },
  );
}

const scaleOf = (locator) =>
  locator.evaluate((element) => new DOMMatrixReadOnly(getComputedStyle(element).transform).a);

kitTest("the kit page renders under the policy without errors", async (page) => {
  // The heading's words have all come in.
  await page.waitForFunction(
    () => [...document.querySelectorAll("span")].filter((s) => /^(Kit|Overview) $/.test(s.textContent))
      .every((s) => getComputedStyle(s).opacity === "1"),
    null,
    WAIT,
  );
  await page.mouse.move(1270, 990);
  await page.screenshot({ path: path.join(ARTIFACTS, "kit-page.png"), fullPage: true });
  assert.deepEqual(page.errors(), []);
});

kitTest("the theme's base rules yield to the components' own", async (page) => {
  const style = (locator, ...properties) =>
    locator.evaluate((element, names) => names.map((name) => getComputedStyle(element)[name]), properties);
  assert.deepEqual(await style(page.locator("body"), "backgroundColor", "color"), ["rgb(10, 10, 10)", "rgb(255, 255, 255)"]);
  assert.match((await style(page.locator("body"), "fontFamily"))[0], /^system-ui/);
  const tile = page.getByText("Received").locator("../..");
  assert.deepEqual(await style(tile, "paddingTop", "paddingLeft", "borderTopWidth"), ["16px", "16px", "1px"]);

  const input = page.getByTestId("input");
  const [resting] = await style(input, "boxShadow");
  assert.match(resting, /rgba\(25, 28, 33, 0\.08\) 0px 0px 0px 1px/, "the input shadow at rest");
  await input.focus();
  await page.mouse.move(1270, 990);
  await page.waitForFunction(
    (element) => !getComputedStyle(element).boxShadow.includes("rgba(25, 28, 33"),
    await input.elementHandle(),
    WAIT,
  );
  assert.match((await style(input, "boxShadow"))[0], /rgb\(241, 196, 15\) 0px 0px 0px 2px/, "the focus ring");

  // A palette colour at 20 % over a card: visibly blue, still dark.
  const badge = page.getByTestId("badge");
  const [r, g, b] = await pixelAt(page, await badge.screenshot(), 4, 12);
  assert.ok(b > r + 15 && b > g && b < 110, `a dark blue fill, got rgb(${r}, ${g}, ${b})`);
});

kitTest("a button grows under the pointer unless it is loading", async (page) => {
  const primary = page.getByRole("button", { name: "Primary" });
  await primary.hover();
  await page.waitForFunction(
    () => {
      const button = [...document.querySelectorAll("button")].find((b) => b.textContent === "Primary");
      return Math.abs(new DOMMatrixReadOnly(getComputedStyle(button).transform).a - 1.02) < 0.002;
    },
    null,
    WAIT,
  );
  const loading = page.getByRole("button", { name: "Saving" });
  assert.equal(await loading.isDisabled(), true);
  await loading.hover({ force: true });
  await page.waitForTimeout(600);
  assert.equal(await scaleOf(loading), 1);
});

kitTest("the text field's rim glows only while the pointer is over its frame", async (page) => {
  const input = page.getByTestId("input");
  const frame = input.locator("..");
  const radius = () => frame.evaluate((element) => element.style.getPropertyValue("--glow-radius"));
  assert.equal(await radius(), "");
  const box = await frame.boundingBox();
  await page.mouse.move(box.x + 30, box.y + 10);
  assert.equal(await radius(), "100px");
  assert.equal(await frame.evaluate((element) => element.style.getPropertyValue("--glow-x")), "30px");
  await page.mouse.move(box.x + 30, box.y + 200);
  assert.equal(await radius(), "0px");
});

kitTest("the spotlight fades in under the pointer and out where it was left", async (page) => {
  const card = page.getByTestId("spotlight").locator("..");
  const glow = card.locator("[data-spotlight-glow]");
  const opacity = () => glow.evaluate((element) => Number(getComputedStyle(element).opacity));
  assert.equal(await opacity(), 0);
  const box = await card.boundingBox();
  await page.mouse.move(box.x + 40, box.y + 20);
  await page.waitForFunction((el) => getComputedStyle(el).opacity === "1", await glow.elementHandle(), WAIT);
  await page.mouse.move(box.x + 40, box.y + 400);
  await page.waitForFunction((el) => getComputedStyle(el).opacity === "0", await glow.elementHandle(), WAIT);
  assert.equal(await glow.evaluate((element) => element.style.getPropertyValue("--spot-x")), "40px");
});

kitTest("a tilt card turns toward the pointer, lifts its layers, and settles flat on leaving", async (page) => {
  const body = page.getByTestId("tilt");
  const card = body.locator("..");
  const layer = page.getByText("RMA-2025-0042");
  assert.equal(await card.locator("..").evaluate((frame) => getComputedStyle(frame).perspective), "1000px");
  const box = await card.boundingBox();
  // 40 px inside the right edge: a turned card's near-side edge draws a few pixels further in,
  // and a pointer at the very edge would leave the card as soon as it turned.
  await page.mouse.move(box.x + box.width - 40, box.y + box.height / 2);
  const turned = await card.evaluate((element) => element.style.transform);
  assert.match(turned, /^rotateY\((\d+(\.\d+)?)deg\) rotateX\(-?\d+(\.\d+)?(e-\d+)?deg\)$/);
  assert.ok(Number(turned.match(/rotateY\(([\d.]+)deg/)[1]) > 5);
  assert.match(await layer.evaluate((element) => element.style.transform), /translateZ\(40px\)/);

  await page.mouse.move(5, 5);
  // At rest neither carries a transform, so neither keeps a compositing layer of its own.
  assert.equal(await card.evaluate((element) => element.style.transform), "none");
  assert.equal(await layer.evaluate((element) => element.style.transform), "none");
});

kitTest("the border beam runs round its card on the path and period it was given", async (page) => {
  const beam = page.getByTestId("tilt").locator("[data-border-beam] > div");
  const style = await beam.evaluate((element) => {
    const computed = getComputedStyle(element);
    return {
      name: computed.animationName,
      duration: computed.animationDuration,
      iterations: computed.animationIterationCount,
      path: computed.offsetPath,
      anchor: computed.offsetAnchor,
    };
  });
  assert.equal(style.name, "beam-travel");
  assert.equal(style.duration, "8s");
  assert.equal(style.iterations, "infinite");
  // Chromium reports the rectangle in its inset() form.
  assert.match(style.path, /^(rect\(0px auto auto 0px|inset\(0px 0% 0% 0px) round 150px\)$/);
  assert.equal(style.anchor, "90% 50%");
  // Only the border strip of the overlay shows the beam.
  const mask = await page
    .getByTestId("tilt")
    .locator("[data-border-beam]")
    .evaluate((element) => {
      const computed = getComputedStyle(element);
      return { image: computed.maskImage, clip: computed.maskClip, composite: computed.maskComposite };
    });
  assert.match(mask.image, /^linear-gradient\(.+\), linear-gradient\(.+\)$/);
  assert.equal(mask.clip, "padding-box, border-box");
  assert.match(mask.composite, /^exclude(, exclude)?$/);
  const first = await beam.boundingBox();
  await page.waitForTimeout(1000);
  const later = await beam.boundingBox();
  assert.notDeepEqual(first, later, "the beam moves");
});

const pillState = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("[data-testid=tab-pill]")].map((pill) => ({
      tab: pill.parentElement.textContent,
      inDialog: pill.closest("[role=dialog]") !== null,
      visible: getComputedStyle(pill).visibility === "visible",
    })),
  );

// Records the tab of every pill that starts to glide; a glide lasts well under a second, too
// short to catch it running on a loaded machine.
const recordGlides = (page) =>
  page.evaluate(() => {
    window.glides = [];
    const animate = Element.prototype.animate;
    Element.prototype.animate = function (...args) {
      if (this.dataset.testid === "tab-pill") window.glides.push(this.parentElement.textContent);
      return animate.apply(this, args);
    };
  });
const takeGlides = (page) => page.evaluate(() => window.glides.splice(0));

kitTest("the tab pill glides to the tab chosen, into a dialog's bar and back", async (page) => {
  await recordGlides(page);
  await page.getByRole("tab", { name: "Expired" }).click();
  assert.deepEqual(await pillState(page), [{ tab: "Expired", inDialog: false, visible: true }]);
  assert.deepEqual(await takeGlides(page), ["Expired"]);

  await page.getByRole("button", { name: "Open dialog" }).click();
  await page.getByRole("dialog").waitFor(WAIT);
  assert.deepEqual(await pillState(page), [
    { tab: "Expired", inDialog: false, visible: false },
    { tab: "Used", inDialog: true, visible: true },
  ]);
  assert.deepEqual(await takeGlides(page), ["Used"]);

  await page.mouse.click(20, 500);
  await page.getByRole("dialog").waitFor({ state: "detached", ...WAIT });
  assert.deepEqual(await pillState(page), [{ tab: "Expired", inDialog: false, visible: true }]);
  assert.deepEqual(await takeGlides(page), ["Expired"]);
});

kitTest("a dialog over the page: panel clicks and Escape keep it, the backdrop closes it", async (page) => {
  await page.getByRole("button", { name: "Open dialog" }).click();
  const dialog = page.getByRole("dialog");
  await dialog.waitFor(WAIT);
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(ARTIFACTS, "kit-modal.png") });
  await dialog.getByText("A dialog with its own tab bar.").click();
  await page.keyboard.press("Escape");
  assert.equal(await dialog.isVisible(), true);
  await page.mouse.click(20, 500);
  await dialog.waitFor({ state: "detached", ...WAIT });
});
