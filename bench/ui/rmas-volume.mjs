#!/usr/bin/env node
// The RMAs view at a desk's volume, in Debian's Chromium against the real service over HTTPS:
// 100, 10,000, 100,000 and 1,000,000 RMAs loaded straight into the database (a year and a
// decade of a busy desk). For each size, warm (the view shown once before measuring):
//   - route to first card: from the sidebar click to the frame after the first card is in
//     the page, which the view draws from the first records of the answer;
//   - route to counts final: from the same click to the frame after the count tiles stop
//     showing their sign of progress, the whole list's transfer and parse included;
//   - search keystroke to the next frame, with a text that matches every RMA, so each
//     keystroke filters and counts the whole list;
//   - the page's JS heap after a garbage collection, with the view showing the whole list.
// Peer measured in the same run: the bare request of /rmas, parsed, which no final count can
// beat, made from a page of its own that is closed before the route is clicked (see barePeer),
// taken apart into the service's share (first byte, last byte, the bytes of the text and on
// the wire) and the browser's (parse). Targets at 100,000 and
// 1,000,000 are printed as met or missed, never asserted.
//
// Loading a million RMAs through kestrix-bulk-load takes the better part of an hour on a busy
// two-core machine, so each seeded database is kept under build/bench-data/ for later runs
// (made again when kestrix-bulk-load is rebuilt), and sizes above 100,000 are made from the
// 100,000 one by copying its returns and RMAs under new ids, numbers and older dates.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, renameSync, rmSync, statSync } from "node:fs";
import { request as httpsRequest } from "node:https";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchTrustingChromium, serveInterface, servicePort, startHttpsService } from "./https-service.mjs";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const lib = (name) => import(path.join(repo, "e2e", "lib", name));
const { BUILD_DIR, SERVICE_BINARY, localCertificate } = await lib("service.mjs");
const { newPage } = await lib("browser.mjs");

const BULK_LOAD = path.join(BUILD_DIR, "service", "kestrix-bulk-load");
const SIZES = (process.env.KESTRIX_BENCH_RMA_SIZES ?? "100,10000,100000,1000000").split(",").map(Number);
const KEYSTROKES = 24;
// A desk's page idles on the dashboard at least this long before the route click, while the
// peer's page closes.
const SETTLE_MS = 1000;
const TARGETS = new Map([
  [100_000, { firstCardMs: 300, keystrokeMs: 50, heapMb: 150 }],
  [1_000_000, { firstCardMs: 300, keystrokeMs: 100, heapMb: 400 }],
]);
const DATA_DIR = path.join(BUILD_DIR, "bench-data");
// The size loaded through kestrix-bulk-load; larger sizes are copies of it.
const LOADED_AT_MOST = 100_000;
// A fixed port keeps the interface build (the service origin is compiled in) cached between runs.
const PREFERRED_PORT = 47_615;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value, decimals, width) => value.toFixed(decimals).padStart(width);
const verdict = (value, target) => (value <= target ? "met" : "MISSED");

const sidebarClick = (page, href) =>
  page.evaluate((target) => document.querySelector(`[data-testid=desktop-sidebar] nav a[href="${target}"]`).click(), href);

/**
 * Sidebar click to the frame after the first card is in the page, and to the frame after the
 * count tiles show final figures (no sign of progress left, with the cards in the page).
 */
function routeToFirstCard(page) {
  return page.evaluate(async () => {
    const link = document.querySelector('[data-testid=desktop-sidebar] nav a[href="/rmas"]');
    const start = performance.now();
    link.click();
    const frameAfter = (done) =>
      new Promise((resolve) => {
        const check = () => {
          if (!done()) return requestAnimationFrame(check);
          requestAnimationFrame(() => resolve(performance.now() - start));
        };
        check();
      });
    const card = () => document.querySelector("[data-testid=rma-card]") !== null;
    const firstCard = await frameAfter(card);
    const countsFinal = await frameAfter(() => card() && !document.querySelector("[data-testid=rma-count-arriving]"));
    return { firstCard, countsFinal };
  });
}

/**
 * The bare list request from the page, taken apart: the answer's head and first bytes, its
 * last byte, the length of its text, and the platform's decode and parse of that text.
 */
function bareFetch(page, url) {
  return page.evaluate(async (target) => {
    const start = performance.now();
    const answer = await fetch(target, { headers: { "Content-Type": "application/json" } });
    const reader = answer.body.getReader();
    const chunks = [];
    let firstByte;
    let bytes = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      firstByte ??= performance.now() - start;
      bytes += value.length;
      chunks.push(value);
    }
    const lastByte = performance.now() - start;
    const joined = new Uint8Array(bytes);
    let at = 0;
    for (const chunk of chunks) {
      joined.set(chunk, at);
      at += chunk.length;
    }
    const decodeStart = performance.now();
    const text = new TextDecoder().decode(joined);
    const parseStart = performance.now();
    const list = JSON.parse(text);
    const end = performance.now();
    return {
      ms: lastByte + (end - decodeStart),
      firstByte,
      lastByte,
      bytes,
      decode: parseStart - decodeStart,
      parse: end - parseStart,
      count: list.length,
    };
  }, url);
}

/**
 * The bare request from a page of its own, in a context (so a renderer process) that is closed
 * once the request is measured: the view's page then meets at the route click what a desk's
 * page meets, the garbage of its own last visit to the view, and neither the peer's 220 MB of
 * text and records nor the peer's process collecting them on the machine's other core.
 */
async function barePeer(browser, server, service) {
  const peer = await newPage(browser, { viewport: { width: 1280, height: 800 } });
  try {
    // A document of the interface's origin that runs no script of its own: the page does
    // nothing but the request. A small request first opens the connection, as the view finds it.
    await peer.goto(server.url("/marlo.svg"));
    await peer.evaluate((target) => fetch(target).then((answer) => answer.text()), `${service.baseUrl}/health`);
    return await bareFetch(peer, `${service.baseUrl}/rmas`);
  } finally {
    await peer.context().close();
  }
}

/** The answer's bytes on the wire, asked for as Chromium asks (its compressions accepted). */
function wireBytes(service) {
  return new Promise((resolve, reject) => {
    const asked = httpsRequest(
      new URL(`${service.baseUrl}/rmas`),
      {
        ca: localCertificate().ca,
        headers: { "Accept-Encoding": "gzip, deflate, br, zstd", "Content-Type": "application/json" },
      },
      (answer) => {
        let bytes = 0;
        answer.on("data", (chunk) => (bytes += chunk.length));
        answer.on("end", () => resolve({ bytes, encoding: answer.headers["content-encoding"] ?? "none" }));
        answer.on("error", reject);
      },
    );
    asked.on("error", reject);
    asked.end();
  });
}

/**
 * A SQLite database with `size` RMAs, kept under build/bench-data/ between runs. Up to 100,000
 * through kestrix-bulk-load; above, copies of the 100,000 returns and RMAs with ids, numbers and
 * dates moved out of the way of the originals (older, so the newest stay first in the list).
 */
function seededDatabase(size) {
  mkdirSync(DATA_DIR, { recursive: true });
  const file = path.join(DATA_DIR, `rmas-${size}.db`);
  if (existsSync(file) && statSync(file).mtimeMs > statSync(BULK_LOAD).mtimeMs) return file;
  const scratch = `${file}.partial`;
  rmSync(scratch, { force: true });
  if (size <= LOADED_AT_MOST) {
    execFileSync(BULK_LOAD, [`sqlite:${scratch}`, String(size)], { stdio: "ignore" });
  } else {
    if (size % LOADED_AT_MOST !== 0) throw new Error(`sizes above ${LOADED_AT_MOST} must be multiples of it: ${size}`);
    copyFileSync(seededDatabase(LOADED_AT_MOST), scratch);
    const twoYearsMs = 2 * 365 * 86_400_000;
    const copies = [];
    for (let copy = 1; copy < size / LOADED_AT_MOST; copy += 1) {
      const shift = copy * LOADED_AT_MOST;
      copies.push(
        "DELETE FROM copied_returns; DELETE FROM copied_rmas;",
        `INSERT INTO copied_returns SELECT * FROM returns WHERE id <= ${LOADED_AT_MOST};`,
        `UPDATE copied_returns SET id = id + ${shift}, rma_number = rma_number || '-${copy}';`,
        "INSERT INTO returns SELECT * FROM copied_returns;",
        `INSERT INTO copied_rmas SELECT * FROM rmas WHERE id <= ${LOADED_AT_MOST};`,
        `UPDATE copied_rmas SET id = id + ${shift}, return_id = return_id + ${shift}, rma_number = rma_number || '-${copy}',` +
          ` authorized_at = authorized_at - ${copy * twoYearsMs}, expires_at = expires_at - ${copy * twoYearsMs};`,
        "INSERT INTO rmas SELECT * FROM copied_rmas;",
      );
    }
    const script = [
      "PRAGMA journal_mode = OFF;",
      "PRAGMA synchronous = OFF;",
      "BEGIN;",
      "CREATE TEMP TABLE copied_returns AS SELECT * FROM returns WHERE 0;",
      "CREATE TEMP TABLE copied_rmas AS SELECT * FROM rmas WHERE 0;",
      ...copies,
      "COMMIT;",
    ].join("\n");
    execFileSync("sqlite3", [scratch], { input: script, stdio: ["pipe", "ignore", "inherit"] });
  }
  renameSync(scratch, file);
  return file;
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
    // A copy: the service may write to its database (its journal, a migration).
    copyFileSync(seededDatabase(size), dbPath);
    service = await startHttpsService({ port, server, dbPath });
    page = await newPage(browser, { viewport: { width: 1280, height: 800 } });
    await page.goto(server.url("/"));
    await page.getByText("Total Returns").waitFor({ timeout: 60_000 });

    const rounds = size >= 100_000 ? 3 : 5;
    const routes = [];
    const finals = [];
    const wires = [];
    // The first visit warms the service, the connection and the page's code; it is not counted.
    for (let round = -1; round < rounds; round += 1) {
      await sidebarClick(page, "/");
      await page.getByText("Total Returns").waitFor({ timeout: 60_000 });
      const wire = await barePeer(browser, server, service);
      // The peer's renderer is gone; what the machine still does for it ends before the click.
      await page.waitForTimeout(SETTLE_MS);
      if (wire.count !== size) throw new Error(`the service listed ${wire.count} RMAs, not ${size}`);
      const route = await routeToFirstCard(page);
      if (round >= 0) {
        routes.push(route.firstCard);
        finals.push(route.countsFinal);
        wires.push(wire);
      }
    }
    const wire = Object.fromEntries(Object.keys(wires[0]).map((key) => [key, median(wires.map((w) => w[key]))]));
    const onTheWire = await wireBytes(service);
    // The entrance of the blocks and the first cards is over: the steady state is measured.
    await page.waitForTimeout(2000);
    const heapMb = await heapAfterCollection(page);
    const keystroke = median(await typeSearch(page, KEYSTROKES));
    return { size, route: median(routes), final: median(finals), wire, onTheWire, keystroke, heapMb };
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
    for (const [size, t] of TARGETS) {
      console.log(
        `  targets at ${size} RMAs: first card ≤ ${t.firstCardMs} ms, keystroke ≤ ${t.keystrokeMs} ms, JS heap ≤ ${t.heapMb} MB`,
      );
    }
    for (const size of SIZES) {
      const r = await measure(size, { port, server, browser });
      const t = TARGETS.get(size);
      const targets = t
        ? `\n           targets: first card ${verdict(r.route, t.firstCardMs)}, keystroke ${verdict(r.keystroke, t.keystrokeMs)},` +
          ` heap ${verdict(r.heapMb, t.heapMb)}`
        : "";
      const w = r.wire;
      console.log(
        `  ${String(size).padStart(7)} RMAs: route → first card ${fixed(r.route, 1, 7)} ms,` +
          ` route → counts final ${fixed(r.final, 1, 7)} ms (bare request ${fixed(w.ms, 1, 7)} ms, ratio ${(r.final / w.ms).toFixed(2)}),` +
          ` keystroke → frame ${fixed(r.keystroke, 1, 6)} ms, JS heap ${fixed(r.heapMb, 1, 6)} MB` +
          `\n           bare request: service first byte ${fixed(w.firstByte, 1, 7)} ms, last byte ${fixed(w.lastByte, 1, 7)} ms,` +
          ` ${(w.bytes / 1e6).toFixed(1)} MB of text (${(r.onTheWire.bytes / 1e6).toFixed(1)} MB on the wire, ${r.onTheWire.encoding});` +
          ` browser decode ${fixed(w.decode, 1, 6)} ms, parse ${fixed(w.parse, 1, 6)} ms${targets}`,
      );
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await benchRmasAtVolume();
