// The dashboard and the "Create Return" dialog in the real host window under Xvfb (its test
// build, driven through WebKitWebDriver), with the embedded interface against the real service
// on the origin compiled into both, at rest, held against baselines taken in that window, and
// the dashboard against the browser's baseline too. WebKit draws text (and form controls)
// differently, so both tolerances are looser than the browser's.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { matchBaseline, REST_SCRIPT } from "./pictures.mjs";
import { automationBinary } from "../host/lib/paths.mjs";
import { waitFor } from "../host/lib/wait.mjs";
import { command, deleteSession, execute, executeAsync, navigate, newSession, startDriver } from "../host/lib/webdriver.mjs";
import { xdotool } from "../host/lib/x11.mjs";
import { startService } from "../lib/service.mjs";
import { DESK_MOMENT, deskClock } from "../views/look-fixture.mjs";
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
});

after(async () => {
  if (session) await deleteSession(session);
  if (driver) await driver.stop();
  if (service) await service.stop();
});

const until = (what, body) => waitFor(async () => execute(session, body), { timeoutMs: 30_000, what });

async function expectHostLook(name, browserName) {
  // Twice, a frame apart: what an ended animation sets off ends too, and the page is drawn at rest.
  for (let round = 0; round < 2; round += 1) {
    await execute(session, REST_SCRIPT);
    await executeAsync(session, "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(null)));");
  }
  const png = Buffer.from(await command(session.base, "GET", "/screenshot"), "base64");
  const problem = await matchBaseline(name, png, HOST_TOLERANCE);
  assert.equal(problem, null, problem ?? "");
  if (browserName) {
    const across = await matchBaseline(`${name}-against-${browserName}`, png, BROWSER_TOLERANCE, {
      baselineName: browserName,
      topLeftOnly: true,
    });
    assert.equal(across, null, across ?? "");
  }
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

test("the Create Return dialog in the host window", async () => {
  await execute(session, `document.querySelector('[data-testid=desktop-sidebar] nav a[href="/returns"]').click(); return null;`);
  await until("returns list", "return document.querySelector('[data-testid=return-card]') !== null;");
  await execute(
    session,
    `[...document.querySelectorAll('main button')].find((b) => b.textContent.includes('New Return')).click(); return null;`,
  );
  await until("dialog", "return document.querySelector('[role=dialog]') !== null;");
  await expectHostLook("host-return-create");
});
