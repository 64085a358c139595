// The dashboard and the "Create Return" dialog in the real host window under Xvfb (its test
// build, driven through WebKitWebDriver), with the embedded interface against the real service
// on the origin compiled into both, at rest, held against baselines taken in that window.
// WebKit draws text differently from run to run more than Chromium does, so the tolerance is
// looser than the browser's.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { matchBaseline, REST_SCRIPT } from "./pictures.mjs";
import { automationBinary } from "../host/lib/paths.mjs";
import { waitFor } from "../host/lib/wait.mjs";
import { command, deleteSession, execute, navigate, newSession, startDriver } from "../host/lib/webdriver.mjs";
import { xdotool } from "../host/lib/x11.mjs";
import { startService } from "../lib/service.mjs";
import { DESK_MOMENT, deskClock } from "../views/look-fixture.mjs";
import { portIsFree } from "../views/dashboard-returns-rmas-fixture.mjs";

// The origin the default build compiles into the interface and the host's policy.
const SERVICE_PORT = 8443;
const HOST_TOLERANCE = { threshold: 0.2, maxDiffShare: 0.01 };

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

async function expectHostLook(name) {
  for (let round = 0; round < 2; round += 1) {
    await execute(session, REST_SCRIPT);
    await execute(session, "return null;");
  }
  const png = Buffer.from(await command(session.base, "GET", "/screenshot"), "base64");
  const problem = await matchBaseline(name, png, HOST_TOLERANCE);
  assert.equal(problem, null, problem ?? "");
}

test(`the dashboard in the host window, at ${DESK_MOMENT}`, async () => {
  await navigate(session, "kestrix://localhost/");
  await until(
    "dashboard figures",
    `return document.querySelectorAll('[data-stat-card]').length === 4 &&
       document.body.innerText.includes('Financial Summary');`,
  );
  await expectHostLook("host-dashboard");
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
