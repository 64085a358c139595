// The dashboard and every form of the desk in the real host window under Xvfb (its test build,
// driven through WebKitWebDriver), with the embedded interface against the real service on the
// origin compiled into both, at rest, held against baselines taken in that window, and the
// dashboard against the browser's baseline too. WebKit draws text differently, so both
// tolerances are looser than the browser's. A picture of the whole page cannot tell a light
// box from a dark one behind a few words, and a baseline taken in the window keeps whatever
// the window drew: so every form control is also read off the pixels, in the host and in
// Chromium, and the two held together (see control-boxes.mjs).
import assert from "node:assert/strict";
import { writeFile, mkdir } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { matchBaseline, PICTURE_ARTIFACTS, REST_SCRIPT } from "./pictures.mjs";
import { FORM_DIALOGS } from "./form-dialogs.mjs";
import { compareControls, readForm, reportControls } from "./form-controls.mjs";
import { automationBinary } from "../host/lib/paths.mjs";
import { waitFor } from "../host/lib/wait.mjs";
import { command, deleteSession, execute, executeAsync, navigate, newSession, startDriver } from "../host/lib/webdriver.mjs";
import { pressKeys, waitForWindow, xdotool } from "../host/lib/x11.mjs";
import { startService } from "../lib/service.mjs";
import { DESK_MOMENT, deskClock, lookPage, startLookDesk } from "../views/look-fixture.mjs";
import { portIsFree } from "../views/dashboard-returns-rmas-fixture.mjs";

// The origin the default build compiles into the interface and the host's policy.
const SERVICE_PORT = 8443;
const HOST_TOLERANCE = { threshold: 0.2, maxDiffShare: 0.01 };
// The browser's picture of the same view, over the area both show (the window's web view is
// the menu bar's height shorter): text and form controls are WebKit's own, the rest the same.
const BROWSER_TOLERANCE = { threshold: 0.2, maxDiffShare: 0.02 };

let service;
let driver;
let session;
let desk;
let page;

before(async () => {
  assert.ok(await portIsFree(SERVICE_PORT), `port ${SERVICE_PORT} is taken: the service must listen on it`);
  service = await startService({
    tls: true,
    allowOrigins: ["kestrix://localhost"],
    args: ["--listen", `127.0.0.1:${SERVICE_PORT}`, ...deskClock.serviceArgs],
    launcher: deskClock.launcher,
  });
  driver = await startDriver();
  session = await newSession(driver, { binary: automationBinary, args: [] });
  // The pointer out of the window, so that nothing is drawn as under it.
  await xdotool("mousemove", "1399", "999");
  // Chromium on the same desk, for the controls' look as the browser draws it.
  desk = await startLookDesk();
  page = await desk.open("/", lookPage());
});

after(async () => {
  if (session) await deleteSession(session);
  if (driver && process.env.KESTRIX_DRIVER_LOG) await writeFile(process.env.KESTRIX_DRIVER_LOG, driver.log());
  if (driver) await driver.stop();
  if (service) await service.stop();
  await page?.context().close();
  await desk?.stop();
});

// Views are reached as an operator reaches them, by the sidebar, through the dashboard so that
// the view (and any form left open in it) is made afresh.
const FOLLOW_SCRIPT = `
  const link = document.querySelector('[data-testid=desktop-sidebar] nav a[href="' + arguments[0] + '"]');
  if (link && location.pathname !== arguments[0]) link.click();
  return location.pathname === arguments[0];`;

async function follow(engine, view) {
  for (const href of ["/", view]) await engine.until(`the way to ${href}`, FOLLOW_SCRIPT, [href]);
}

const until = (what, body) => waitFor(async () => execute(session, body), { timeoutMs: 30_000, what });

/** The host window and the browser behind one face: load a view, run a page script, take a picture. */
const host = {
  name: "host",
  slug: "host",
  async load(view) {
    // A session starts on no page at all.
    if (!(await execute(session, "return location.protocol === 'kestrix:';"))) await navigate(session, "kestrix://localhost/");
    await follow(host, view);
  },
  run: (body, args = []) => execute(session, body, args),
  until: (what, body, args = []) => waitFor(async () => execute(session, body, args), { timeoutMs: 30_000, what }),
  async rest() {
    // Twice, a frame apart: what an ended animation sets off ends too, and the page is drawn at rest.
    for (let round = 0; round < 2; round += 1) {
      await execute(session, REST_SCRIPT);
      await executeAsync(session, "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(null)));");
    }
  },
  picture: async () => Buffer.from(await command(session.base, "GET", "/screenshot"), "base64"),
};

// The page's policy forbids building functions from text, so the body is sent as an expression.
const evaluateInBrowser = (body, args) => page.evaluate(`(function () { ${body} }).apply(null, ${JSON.stringify(args)})`);
const browser = {
  name: "Chromium",
  slug: "chromium",
  load: (view) => follow(browser, view),
  run: (body, args = []) => evaluateInBrowser(body, args),
  until: (what, body, args = []) => waitFor(async () => evaluateInBrowser(body, args), { timeoutMs: 30_000, what }),
  async rest() {
    for (let round = 0; round < 2; round += 1) {
      await evaluateInBrowser(REST_SCRIPT, []);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    }
  },
  picture: () => page.screenshot(),
};

/** The host's picture of the page at rest against its baseline (and the browser's): null or what differs. */
async function hostLookProblems(name, browserName) {
  await host.rest();
  const png = await host.picture();
  const problems = [await matchBaseline(name, png, HOST_TOLERANCE)];
  if (browserName)
    problems.push(
      await matchBaseline(`${name}-against-${browserName}`, png, BROWSER_TOLERANCE, { baselineName: browserName, topLeftOnly: true }),
    );
  return problems.filter(Boolean);
}

async function expectHostLook(name, browserName) {
  const problems = await hostLookProblems(name, browserName);
  assert.deepEqual(problems, [], problems.join("\n"));
}

/** Opens a form from a freshly loaded view and waits until it is drawn at rest. */
async function openForm(engine, form) {
  await engine.load(form.view);
  await engine.until(`${form.view} in ${engine.name}`, form.loaded);
  for (const [index, step] of form.steps.entries()) await engine.until(`${form.name} step ${index + 1} in ${engine.name}`, step);
  await engine.until(`${form.name} in ${engine.name}`, form.ready);
  await engine.rest();
}

test(`the dashboard in the host window, at ${DESK_MOMENT}`, async () => {
  await navigate(session, "kestrix://localhost/");
  await until(
    "dashboard figures",
    `return document.querySelectorAll('[data-stat-card]').length === 4 &&
       document.body.innerText.includes('Financial Summary');`,
  );
  await expectHostLook("host-dashboard", "dashboard");
});

const figures = {};

for (const form of FORM_DIALOGS) {
  test(`the form ${form.name} in the host window: its look, and every control as Chromium draws it`, async (t) => {
    await openForm(host, form);
    const lookProblems = await hostLookProblems(`host-${form.name}`);
    const inHost = await readForm(host, form);
    await openForm(browser, form);
    const inBrowser = await readForm(browser, form);
    figures[form.name] = reportControls(inHost, inBrowser);
    for (const line of figures[form.name]) t.diagnostic(line);
    const faults = compareControls(inHost, inBrowser);
    assert.deepEqual(faults, [], `${form.name}: controls the host draws otherwise than Chromium:\n${faults.join("\n")}`);
    assert.deepEqual(lookProblems, [], lookProblems.join("\n"));
  });
}

after(async () => {
  await mkdir(PICTURE_ARTIFACTS, { recursive: true });
  await writeFile(path.join(PICTURE_ARTIFACTS, "host-controls.json"), `${JSON.stringify(figures, null, 2)}\n`);
});

test("a selection list in the host window opens from the keyboard, and the arrow keys choose in it", async () => {
  await openForm(host, FORM_DIALOGS.find((form) => form.name === "return-create"));
  const reason = "document.querySelectorAll('[role=dialog] select')[1]";
  const options = await host.run(`return [...${reason}.options].map((option) => option.value);`);
  const chosen = () => host.run(`return ${reason}.value;`);
  const first = await chosen();
  const window = await waitForWindow("Kestrix | Varnhold");
  // An open list is a window of its own on the screen.
  const visibleWindows = async () => (await xdotool("search", "--onlyvisible", "--name", ".*")).split("\n").length;
  const openWithKeyboard = async () => {
    assert.equal(await host.run(`${reason}.focus(); return document.activeElement === ${reason};`), true);
    const closed = await visibleWindows();
    await pressKeys(window, "space");
    await waitFor(async () => (await visibleWindows()) > closed, { what: "the opened list" });
    return closed;
  };

  // Moved in and left with Escape, the list keeps its choice: a closed list would have taken
  // the arrow key as a choice of its own.
  const closed = await openWithKeyboard();
  await xdotool("key", "Down");
  await xdotool("key", "Escape");
  await waitFor(async () => (await visibleWindows()) === closed, { what: "the list closed" });
  assert.equal(await chosen(), first);

  await openWithKeyboard();
  await xdotool("key", "Down");
  await xdotool("key", "Down");
  await xdotool("key", "Return");
  const wanted = options[options.indexOf(first) + 2];
  assert.equal(await waitFor(async () => (await chosen()) === wanted && wanted, { what: `${wanted} chosen` }), wanted);
  assert.equal(await host.run(`return document.activeElement === ${reason};`), true);
});
