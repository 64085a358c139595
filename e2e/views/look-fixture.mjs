// The desk as the look's tests see it: the real service with its demo data, seeded and
// answering at one fixed moment, and pages in UTC whose clock stands at that moment, so that
// every date, countdown and "today" figure is the same on every run.
import { startWorkflow } from "./dashboard-returns-rmas-fixture.mjs";

/** The moment the desk lives at (a Monday, noon UTC: no day boundary near). */
export const DESK_MOMENT = "2026-03-16T12:00:00Z";
const DEMO_RETURNS = "40";
/** Debian's libfaketime (package faketime), for threaded programs. */
const FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

/**
 * The service's clock and data: under faketime at DESK_MOMENT (its clock then runs on from
 * there; its timers keep the machine's steady clock), with demo data.
 */
export const deskClock = {
  serviceArgs: ["--seed-demo", DEMO_RETURNS],
  // The library itself rather than the faketime wrapper, which would stand between the test
  // and the service and keep the signal that stops it from the service.
  launcher: [
    "env",
    "TZ=UTC",
    `LD_PRELOAD=${FAKETIME_LIBRARY}`,
    `FAKETIME=@${DESK_MOMENT.replace("T", " ").replace("Z", "")}`,
    "FAKETIME_DONT_FAKE_MONOTONIC=1",
  ],
};

/** The service on that clock with its demo data, the interface built for it, and Chromium. */
export function startLookDesk() {
  return startWorkflow({ serviceArgs: deskClock.serviceArgs, serviceLauncher: deskClock.launcher });
}

/** Options for desk.open(): a page in UTC whose clock shows DESK_MOMENT. */
export function lookPage(viewport = { width: 1280, height: 800 }) {
  return {
    viewport,
    timezoneId: "UTC",
    locale: "en-US",
    prepare: (page) => page.clock.setFixedTime(new Date(DESK_MOMENT)),
  };
}
