// Start-up and memory of the host against WebKitGTK's MiniBrowser, measured side by side in one
// run under the same display, on the same page in the same state: the same dist/, the same warm
// service with the same data, the dashboard loaded, and web views of the same size. Figures:
// time from exec to the page's first contentful paint, time to the dashboard with the service's
// figures, and PSS summed over the program and every process it started (web, network, GPU),
// with the web process's share split by kind. Prints figures, ratios and targets; asserts nothing.
//
// The host is measured through its test build (kestrix-automation --no-automation
// --report-paint), which is the release host plus a first-paint report on standard output and a
// page script that reports when the four stat cards are drawn. MiniBrowser loads the same dist/
// from a loopback server of this script, which adds a small script to index.html reporting the
// same two moments by loading image addresses from that server. The service lets that page's
// origin call it, and MiniBrowser is told to accept the service's local certificate. MiniBrowser's
// window (1024 x 768 by default, with a toolbar) is resized as soon as it appears so that its web
// view has exactly the host's view size.
//
// BENCH_EXTRA_CSS: a style sheet added to both pages (to size what an effect costs by turning it
// off, e.g. "[data-border-beam]{display:none}"). BENCH_DEBUG: MiniBrowser's output and the
// requests to the page server on the terminal.
import { execFile, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { measureMemory } from './memory.mjs';
import { poll, stop } from './processes.mjs';
import { startWarmService } from './service.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = path.resolve(process.env.KESTRIX_BUILD_DIR ?? path.join(repo, 'build'));
const distDir = path.resolve(process.env.KESTRIX_DIST_DIR ?? path.join(repo, 'dist'));
const host = path.join(buildDir, 'host', 'kestrix-automation');
const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// Enough rounds for a median that a single slow start on a shared machine does not move.
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 9);
const EXTRA_CSS = process.env.BENCH_EXTRA_CSS ?? '';
const SETTLE_MS = 3000;
const PAINT_TARGET = 0.85;
const MEMORY_TARGET = 1.0;
const run = promisify(execFile);

const now = () => performance.timeOrigin + performance.now();

// Shared by both pages: calls report(kind, time, query) when the four stat cards are in the page
// and a frame with them has been drawn.
const watchDashboard = (report) => `
const cards = () => document.querySelectorAll('[data-stat-card]');
const drawn = () => requestAnimationFrame(() => ${report}('ready', performance.timeOrigin + performance.now(),
  innerWidth + 'x' + innerHeight));
if (cards().length >= 4) drawn();
else {
  const watcher = new MutationObserver(() => {
    if (cards().length < 4) return;
    watcher.disconnect();
    drawn();
  });
  watcher.observe(document.documentElement, { childList: true, subtree: true });
}
addEventListener('resize', () => ${report}('size', 0, innerWidth + 'x' + innerHeight));
if (${JSON.stringify(EXTRA_CSS)}) {
  const style = document.createElement('style');
  style.textContent = ${JSON.stringify(EXTRA_CSS)};
  document.head.append(style);
}`;

// The host runs it once the load has finished, through its test-only probe channel.
const hostScript = `
const report = (kind, t, size) => window.webkit.messageHandlers.probe.postMessage(kind + ' ' + t + ' ' + size);
${watchDashboard('report')}
null;`;

// MiniBrowser's copy of index.html runs it from the start of <head>.
const miniScript = `<script>
(() => {
const report = (kind, t, size) => { new Image().src = '/__bench/' + kind + '?t=' + t + '&size=' + size; };
new PerformanceObserver((list) => {
  for (const e of list.getEntries())
    if (e.name === 'first-contentful-paint') report('fcp', performance.timeOrigin + e.startTime, '');
}).observe({ type: 'paint', buffered: true });
const start = () => { ${watchDashboard('report')} };
if (document.readyState === 'loading') addEventListener('DOMContentLoaded', start); else start();
})();
</script>`;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.ico': 'image/x-icon', '.json': 'application/json', '.woff2': 'font/woff2' };

// Serves dist/ from memory, as the host does from its embedded table, and collects the reports.
async function startPageServer() {
  const files = new Map();
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const file = path.join(dir, name);
      if (statSync(file).isDirectory()) walk(file);
      else files.set('/' + path.relative(distDir, file).split(path.sep).join('/'), readFileSync(file));
    }
  };
  walk(distDir);
  files.set('/index.html', Buffer.from(files.get('/index.html').toString('utf8').replace('<head>', `<head>\n${miniScript}`)));
  const reports = [];
  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (process.env.BENCH_DEBUG) console.error('page server:', req.url);
    if (url.pathname.startsWith('/__bench/')) {
      reports.push({ kind: url.pathname.slice(9), t: Number(url.searchParams.get('t')), size: url.searchParams.get('size') });
      res.writeHead(204);
      return res.end();
    }
    const body = files.get(url.pathname === '/' ? '/index.html' : url.pathname) ?? files.get('/index.html');
    const type = TYPES[path.extname(url.pathname)] ?? 'text/html';
    res.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length });
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, reports, close: () => server.close() };
}

const sizeOf = (text) => text.split('x').map(Number);

async function measureHost() {
  const start = now();
  const child = spawn(host, ['--no-automation', '--report-paint', '--page-script', hostScript],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  try {
    const [paint, ready] = await poll(() => {
      if (child.exitCode !== null) throw new Error(`the host ended: ${out}`);
      const p = /^first-contentful-paint (\S+)/m.exec(out);
      if (p && p[1] === 'failed:') throw new Error(out);
      const r = /^probe ready (\S+) (\S+)/m.exec(out);
      return p && r ? [Number(p[1]), r] : undefined;
    }, 'the host first paint and dashboard');
    await delay(SETTLE_MS);
    const sizes = [...out.matchAll(/^probe (?:ready|size) \S+ (\S+)/gm)];
    return { paintMs: paint - start, readyMs: Number(ready[1]) - start, size: sizes.at(-1)[1], memory: measureMemory(child.pid) };
  } finally {
    await stop(child);
  }
}

// MiniBrowser's window id once it is shown. The search walks every window on the display and
// fails with BadWindow when one of them (the last round's, say) is destroyed under it: such a
// search is simply made again.
async function windowOf(pid) {
  for (let attempt = 1; ; attempt++) {
    try {
      const { stdout } = await run('xdotool', ['search', '--sync', '--onlyvisible', '--pid', String(pid)], { timeout: 60000 });
      return stdout.trim().split('\n').at(-1);
    } catch (error) {
      if (attempt >= 5 || !/BadWindow/.test(error.stderr ?? '')) throw error;
    }
  }
}

async function windowSize(id) {
  const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', id]);
  return [Number(/WIDTH=(\d+)/.exec(stdout)[1]), Number(/HEIGHT=(\d+)/.exec(stdout)[1])];
}

/** `viewSize`: [w, h] wanted for the web view; `chrome`: what the window adds around it. */
async function measureMiniBrowser(server, viewSize, chrome) {
  server.reports.length = 0;
  const start = now();
  const child = spawn(miniBrowser, ['--ignore-tls-errors', `${server.origin}/`],
    { stdio: ['ignore', process.env.BENCH_DEBUG ? 'inherit' : 'ignore', 'ignore'] });
  try {
    const id = await windowOf(child.pid);
    if (chrome) await run('xdotool', ['windowsize', id, String(viewSize[0] + chrome[0]), String(viewSize[1] + chrome[1])]);
    const report = (kind) => server.reports.find((r) => r.kind === kind);
    const [paint, ready] = await poll(() => (report('fcp') && report('ready') ? [report('fcp'), report('ready')] : undefined),
      `the MiniBrowser first paint and dashboard (reports: ${JSON.stringify(server.reports)})`);
    await delay(SETTLE_MS);
    const size = server.reports.filter((r) => r.kind !== 'fcp').at(-1).size;
    const [w, h] = sizeOf(size);
    const [ww, wh] = await windowSize(id);
    return { paintMs: paint.t - start, readyMs: ready.t - start, size, chrome: [ww - w, wh - h], memory: measureMemory(child.pid) };
  } finally {
    await stop(child);
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fixed = (x, d = 1) => x.toFixed(d);

async function main() {
  const pages = await startPageServer();
  const service = await startWarmService({ buildDir, distDir, allowOrigins: [pages.origin] });
  if (service.skipped) {
    pages.close();
    console.log(`skipped: ${service.skipped}`);
    return;
  }
  const results = { host: [], mini: [] };
  const loadAtStart = loadavg();
  try {
    // One warm-up each, so neither pays alone for cold shared libraries and font caches; they
    // also give the host's view size and what MiniBrowser's window adds around its view.
    const hostWarm = await measureHost();
    const miniWarm = await measureMiniBrowser(pages, null, null);
    const viewSize = sizeOf(hostWarm.size);
    // Interleaved, and the order swapped every round, so that a change in the machine's load
    // falls on both programs alike and neither always runs in the other's wake.
    for (let round = 0; round < ROUNDS; round++) {
      const hostFirst = round % 2 === 0;
      if (hostFirst) results.host.push(await measureHost());
      results.mini.push(await measureMiniBrowser(pages, viewSize, miniWarm.chrome));
      if (!hostFirst) results.host.push(await measureHost());
    }
  } finally {
    await service.close();
    pages.close();
  }

  const figures = (rs) => ({
    paint: median(rs.map((r) => r.paintMs)),
    ready: median(rs.map((r) => r.readyMs)),
    pss: median(rs.map((r) => r.memory.total)),
    sizes: [...new Set(rs.map((r) => r.size))].join(', '),
  });
  const h = figures(results.host);
  const m = figures(results.mini);
  const verdict = (ratio, target) => `target <= ${target}x: ${ratio <= target ? 'met' : 'MISSED'}`;
  const load = (l) => l.map((x) => x.toFixed(2)).join(' ');
  console.log(`load average (1/5/15 min) at the start ${load(loadAtStart)}, at the end ${load(loadavg())}, on ${cpus().length} cores`);
  // Each round's ratio pairs two starts made back to back under the same load.
  const paintRatios = results.host.map((r, i) => r.paintMs / results.mini[i].paintMs).sort((a, b) => a - b);
  console.log(`rounds: ${ROUNDS} (medians), dist: ${distDir}, service ${service.origin.origin} with 200 demo returns, warm`);
  if (EXTRA_CSS) console.log(`extra style sheet on both pages: ${EXTRA_CSS}`);
  console.log(`web view size: host ${h.sizes}, MiniBrowser ${m.sizes}${h.sizes === m.sizes ? '' : ' (NOT the same: figures unfair)'}`);
  console.log(`exec to first contentful paint: host ${fixed(h.paint, 0)} ms, MiniBrowser ${fixed(m.paint, 0)} ms, ` +
    `ratio of the medians ${fixed(h.paint / m.paint, 2)}x (${verdict(h.paint / m.paint, PAINT_TARGET)})`);
  console.log(`  per-round paint ratios: median ${fixed(median(paintRatios), 2)}x (${verdict(median(paintRatios), PAINT_TARGET)}), ` +
    `range ${fixed(paintRatios[0], 2)}-${fixed(paintRatios.at(-1), 2)}x`);
  console.log(`exec to dashboard with figures: host ${fixed(h.ready, 0)} ms, MiniBrowser ${fixed(m.ready, 0)} ms ` +
    '(the host watches from the end of its load: an upper bound)');
  console.log(`PSS of all processes, dashboard shown: host ${fixed(h.pss)} MiB, MiniBrowser ${fixed(m.pss)} MiB, ` +
    `ratio ${fixed(h.pss / m.pss, 2)}x (${verdict(h.pss / m.pss, MEMORY_TARGET)})`);
  for (const role of ['program', 'web', 'network', 'gpu', 'other']) {
    const part = (rs) => {
      const pick = (k) => median(rs.map((r) => r.memory.roles[role]?.[k] ?? 0));
      return `${fixed(pick('pss'))} (anon ${fixed(pick('anon'))}, heap ${fixed(pick('heap'))}, ` +
        `shm ${fixed(pick('shm'))}, gpu ${fixed(pick('gpu'))}, file ${fixed(pick('file'))})`;
    };
    if (!results.host.concat(results.mini).some((r) => r.memory.roles[role])) continue;
    console.log(`  ${role.padEnd(8)} PSS MiB  host ${part(results.host)}  MiniBrowser ${part(results.mini)}`);
  }
  console.log(`per round (host/MiniBrowser paint ms, PSS MiB): ${results.host.map((r, i) =>
    `${fixed(r.paintMs, 0)}/${fixed(results.mini[i].paintMs, 0)} ${fixed(r.memory.total, 0)}/${fixed(results.mini[i].memory.total, 0)}`).join('; ')}`);
}

await main();
