#!/usr/bin/env node
// The RMAs view at a desk's volume, in Debian's Chromium against the real service over HTTPS:
// 100, 10,000 and 100,000 RMAs loaded straight into the database. For each size, warm (the
// view shown once before measuring):
//   - route to first card: from the sidebar click to the frame after the first card is in
//     the page, the whole list's transfer and parse included;
//   - search keystroke to the next frame, with a text that matches every RMA, so each
//     keystroke filters and counts the whole list;
//   - the page's JS heap after a garbage collection, with the view showing the whole list.
// Peer measured in the same run: the bare request of /rmas from the same page, parsed, which
// no drawing can beat. Targets at 100,000 are printed as met or missed, never asserted.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchTrustingChromium, serveInterface, servicePort, startHttpsService } from "./https-service.mjs";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const lib = (name) => import(path.join(repo, "e2e", "lib", name));
const { BUILD_DIR, SERVICE_BINARY } = await lib("service.mjs");
const { newPage } = await lib("browser.mjs");

const BULK_LOAD = path.join(BUILD_DIR, "service", "kestrix-bulk-load");
const SIZES = (process.env.KESTRIX_BENCH_RMA_SIZES ?? "100,10000,100000").split(",").map(Number);
const KEYSTROKES = 24;
const TARGETS = { size: 100_000, firstCardMs: 500, keystrokeMs: 50, heapMb: 150 };
// A fixed port keeps the interface build (the service origin is compiled in) cached between runs.
const PREFERRED_PORT = 47_615;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value, decimals, width) => value.toFixed(decimals).padStart(width);
const verdict = (value, target) => (value <= target ? "met" : "MISSED");

const sidebarClick = (page, href) =>
  page.evaluate((target) => document.querySelector(`[data-testid=desktop-sidebar] nav a[href="${target}"]`).click(), href);

/** Sidebar click to the frame after the first RMA card is in the page. */
function routeToFirstCard(page) {
  return page.evaluate(async () => {
    const link = document.querySelector('[data-testid=desktop-sidebar] nav a[href="/rmas"]');
    const start = performance.now();
    link.click();
    await new Promise((resolve) => {
      const check = () => {
        if (!document.querySelector("[data-testid=rma-card]")) return requestAnimationFrame(check);
        requestAnimationFrame(() => resolve());
      };
      check();
    });
    return performance.now() - start;
  });
}

/** The bare list request from the page, answer parsed. */
function bareFetch(page, url) {
  return page.evaluate(async (target) => {
    const start = performance.now();
    const answer = await fetch(target, { headers: { "Content-Type": "application/json" } });
    const list = await answer.json();
    return { ms: performance.now() - start, count: list.length };
  }, url);
}

/** Per keystroke of search: from setting the field to the next frame. */
function typeSearch(page, keystrokes) {
  return page.evaluate(async (count) => {
    const word = "rma-20";
    const input = document.querySelector('input[placeholder="Search by RMA number or tracking..."]');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    const frames = [];
    for (let i = 0; i < count; i += 1) {
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      const start = performance.now();
      setValue.call(input, word.slice(0, (i % word.length) + 1));
      input.dispatchEvent(new Event("input", { bubbles: true }));
      await new Promise((resolve) => requestAnimationFrame(() => resolve()));
      frames.push(performance.now() - start);
    }
    return frames;
  }, keystrokes);
}

async function heapAfterCollection(page) {
  const session = await page.context().newCDPSession(page);
  await session.send("HeapProfiler.collectGarbage");
  const { usedSize } = await session.send("Runtime.getHeapUsage");
  await session.detach();
  return usedSize / 1024 / 1024;
}

async function measure(size, { port, server, browser }) {
  const dataDir = mkdtempSync(path.join(tmpdir(), "kestrix-bench-rmas-"));
  const dbPath = path.join(dataDir, "returns.db");
  let service;
  let page;
  try {
    execFileSync(BULK_LOAD, [`sqlite:${dbPath}`, String(size)], { stdio: "ignore" });
    service = await startHttpsService({ port, server, dbPath });
    page = await newPage(browser, { viewport: { width: 1280, height: 800 } });
    await page.goto(server.url("/"));
    await page.getByText("Total Returns").waitFor({ timeout: 60_000 });

    const rounds = size >= 100_000 ? 3 : 5;
    const routes = [];
    const wires = [];
    // The first visit warms the service, the connection and the page's code; it is not counted.
    for (let round = -1; round < rounds; round += 1) {
      await sidebarClick(page, "/");
      await page.getByText("Total Returns").waitFor({ timeout: 60_000 });
      const wire = await bareFetch(page, `${service.baseUrl}/rmas`);
      if (wire.count !== size) throw new Error(`the service listed ${wire.count} RMAs, not ${size}`);
      const route = await routeToFirstCard(page);
      if (round >= 0) {
        routes.push(route);
        wires.push(wire.ms);
      }
    }
    // The entrance of the blocks and the first cards is over: the steady state is measured.
    await page.waitForTimeout(2000);
    const heapMb = await heapAfterCollection(page);
    const keystroke = median(await typeSearch(page, KEYSTROKES));
    return { size, route: median(routes), wire: median(wires), keystroke, heapMb };
  } finally {
    await page?.context().close();
    await service?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }
}

export async function benchRmasAtVolume() {
  if (!existsSync(SERVICE_BINARY) || !existsSync(BULK_LOAD)) {
    console.log(`ui rmas: skipped, ${SERVICE_BINARY} or ${BULK_LOAD} is not built`);
    return;
  }
  const port = await servicePort(PREFERRED_PORT);
  const server = await serveInterface(port);
  const browser = await launchTrustingChromium();
  try {
    console.log("ui rmas: the RMAs view by list size, warm, medians (Chromium, real service over HTTPS)");
    console.log(
      `  targets at ${TARGETS.size} RMAs: first card ≤ ${TARGETS.firstCardMs} ms, keystroke ≤ ${TARGETS.keystrokeMs} ms,` +
        ` JS heap ≤ ${TARGETS.heapMb} MB`,
    );
    for (const size of SIZES) {
      const r = await measure(size, { port, server, browser });
      const targets =
        size === TARGETS.size
          ? `   targets: first card ${verdict(r.route, TARGETS.firstCardMs)}, keystroke ${verdict(r.keystroke, TARGETS.keystrokeMs)},` +
            ` heap ${verdict(r.heapMb, TARGETS.heapMb)}`
          : "";
      console.log(
        `  ${String(size).padStart(7)} RMAs: route → first card ${fixed(r.route, 1, 7)} ms` +
          ` (bare request ${fixed(r.wire, 1, 7)} ms, ratio ${(r.route / r.wire).toFixed(2)}),` +
          ` keystroke → frame ${fixed(r.keystroke, 1, 6)} ms, JS heap ${fixed(r.heapMb, 1, 6)} MB${targets}`,
      );
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await benchRmasAtVolume();
