// Every motion of the motion table, started in the built interface in Chromium against the real
// service with demo data, and read back from the animations the browser runs: their keyframes,
// delay, duration, easing and repeats. The page's animations are held still while they are
// read (its timeline runs at a rate of 0), so nothing here depends on how fast the machine is.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { cubicBezier, linearEasing, springPhysics, springProgress } from "./curves.mjs";
import { MOTIONS } from "./motion-table.mjs";
import { lookPage, startLookDesk } from "../views/look-fixture.mjs";

const WAIT_MS = 20_000;
/** Where along an animation its easing is compared with the row's. */
const SAMPLES = [0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.9];
/** How far an easing may stray from the row's at a sample (the linear() stops are 10 ms apart). */
const EASING_TOLERANCE = 0.03;
/** The most items of a stagger compared with their turns. */
const STAGGERED_ITEMS = 6;

let desk;
const pages = new Map();

before(async () => {
  desk = await startLookDesk();
});

after(async () => {
  for (const page of pages.values()) await page.context().close();
  await desk?.stop();
});

/** A page of the wide or the compact frame, opened at the dashboard, its animations held still. */
async function pageFor(compact) {
  if (pages.has(compact)) return pages.get(compact);
  const page = await desk.open("/", lookPage(compact ? { width: 600, height: 800 } : undefined));
  await page.getByText("Monitor your RMA").waitFor({ timeout: WAIT_MS });
  const session = await page.context().newCDPSession(page);
  await session.send("Animation.enable");
  await session.send("Animation.setPlaybackRate", { playbackRate: 0 });
  pages.set(compact, page);
  return page;
}

/** Ends every animation that has an end, so the next act starts from a page at rest. */
async function settle(page) {
  for (let round = 0; round < 3; round += 1) {
    await page.evaluate(() => {
      for (const animation of document.getAnimations()) {
        if (animation.effect?.getComputedTiming().endTime !== Infinity) animation.finish();
      }
    });
    // Let what waits for an animation's end (a dialog that leaves, say) take its turn.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  }
}

/** The animations running on each target element that animate every property of the row. */
function readAnimations(locator, { nearestAnimated, properties }) {
  return locator.evaluateAll(
    (elements, { nearestAnimated, properties }) => {
      const animates = (animation) => {
        const frames = animation.effect?.getKeyframes() ?? [];
        return properties.every((name) => frames.some((frame) => name in frame));
      };
      const running = (element) => element.getAnimations().filter(animates);
      return elements.map((start) => {
        let element = start;
        if (nearestAnimated) while (element && running(element).length === 0) element = element.parentElement;
        return (element ? running(element) : []).map((animation) => {
          const timing = animation.effect.getTiming();
          const frames = animation.effect.getKeyframes();
          // Stylesheet animations carry their timing function on the keyframes.
          const easing = timing.easing !== "linear" ? timing.easing : (frames[0].easing ?? "linear");
          return {
            delay: timing.delay,
            duration: timing.duration,
            iterations: timing.iterations === Infinity ? "Infinity" : timing.iterations,
            easing,
            first: Object.fromEntries(properties.map((name) => [name, frames[0][name]])),
            last: Object.fromEntries(properties.map((name) => [name, frames.at(-1)[name]])),
          };
        });
      });
    },
    { nearestAnimated: Boolean(nearestAnimated), properties },
  );
}

/** The row's animations once they run on every target (and at least one target exists). */
async function animationsOf(page, row) {
  const properties = Object.keys(row.keyframes);
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const found = await readAnimations(row.target(page), { nearestAnimated: row.nearestAnimated, properties });
    if (found.length > 0 && found.every((list) => list.length > 0)) return found.map((list) => list.at(-1));
    if (Date.now() > deadline) {
      assert.fail(`${row.motion}: no animation of ${properties.join(", ")} started (${found.length} targets found)`);
    }
    await page.waitForTimeout(50);
  }
}

/** A computed value in one spelling: "none" for a scale or translate is their identity. */
function normalise(value, property) {
  let text = String(value).replace(/\s+/g, " ").replace(/, /g, ",").trim();
  if (property === "scale" && text === "none") text = "1";
  if (property === "translate") text = text === "none" ? "0px" : text.replace(/^(\S+) 0px$/, "$1");
  return text;
}

/** The easing a row prescribes, as a function of progress, for an animation of that length. */
function expectedEasing(row, durationMs) {
  if (row.spring) {
    const physics = springPhysics(row.spring);
    return (t) => springProgress(physics, (t * durationMs) / 1000);
  }
  if (row.easing === "linear") return (t) => t;
  return cubicBezier(row.easing);
}

function browserEasing(text) {
  if (text === "linear") return (t) => t;
  if (text.startsWith("linear(")) return linearEasing(text);
  const bezier = /^cubic-bezier\(([^)]*)\)$/.exec(text);
  if (bezier) return cubicBezier(bezier[1].split(",").map(Number));
  throw new Error(`an easing this test does not know: ${text}`);
}

function compare(row, animation, index) {
  const label = `${row.motion} (item ${index})`;
  for (const [name, [from, to]] of Object.entries(row.keyframes)) {
    if (from !== null) assert.equal(normalise(animation.first[name], name), normalise(from, name), `${label}: ${name} starts at`);
    if (to !== null) assert.equal(normalise(animation.last[name], name), normalise(to, name), `${label}: ${name} ends at`);
  }
  const delay = row.delay + (row.stagger ?? 0) * index;
  assert.ok(Math.abs(animation.delay - delay * 1000) < 1, `${label}: delay ${animation.delay} ms, not ${delay * 1000} ms`);
  const duration = row.durations ? row.durations[index] : row.duration ?? row.spring?.duration;
  if (duration !== undefined) {
    assert.ok(
      Math.abs(animation.duration - duration * 1000) <= 10,
      `${label}: duration ${animation.duration} ms, not ${duration * 1000} ms`,
    );
  }
  assert.equal(animation.iterations, row.iterations === Infinity ? "Infinity" : 1, `${label}: repeats`);
  const expected = expectedEasing(row, animation.duration);
  const actual = browserEasing(animation.easing);
  for (const t of SAMPLES) {
    const [want, got] = [expected(t), actual(t)];
    assert.ok(
      Math.abs(want - got) <= EASING_TOLERANCE,
      `${label}: at ${t * 100} % of its ${animation.duration} ms the easing is ${got.toFixed(3)}, not ${want.toFixed(3)} (${animation.easing.slice(0, 80)})`,
    );
  }
  if (row.spring) {
    // A spring has come to rest by the end of its animation.
    assert.ok(Math.abs(expected(1) - 1) < 0.01, `${label}: the spring has not settled by ${animation.duration} ms`);
  }
}

let lastAct = null;
for (const row of MOTIONS) {
  test(`${row.motion} — ${row.where}, when ${row.trigger}`, async () => {
    const page = await pageFor(Boolean(row.compact));
    if (row.act !== lastAct) {
      await settle(page);
      await row.act(page);
      lastAct = row.act;
    }
    const animations = await animationsOf(page, row);
    const items = row.stagger !== undefined || row.durations ? animations.slice(0, STAGGERED_ITEMS) : animations.slice(0, 1);
    items.forEach((animation, index) => compare(row, animation, index));
  });
}
