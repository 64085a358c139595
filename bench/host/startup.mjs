// Start-up and memory of the host against WebKitGTK's MiniBrowser, measured side by side in one
// run under the same display: time from exec to the page's first contentful paint, and PSS
// summed over the program and every process it started (web, network, GPU). Prints figures and
// ratios; asserts nothing.
//
// The host is measured through its test build (kestrix-automation --no-automation
// --report-paint), which is the release host plus a first-paint report on standard output.
// MiniBrowser loads a copy of the same dist/ from disk; the copy's paths are made relative (the
// interface uses absolute ones, which file:// cannot resolve) and a tiny script reports the paint
// time to a loopback collector of this script by loading an image address.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { cpSync, mkdtempSync, readFileSync, writeFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { poll, stop } from './processes.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = path.resolve(process.env.KESTRIX_BUILD_DIR ?? path.join(repo, 'build'));
const distDir = path.resolve(process.env.KESTRIX_DIST_DIR ?? path.join(repo, 'dist'));
const host = path.join(buildDir, 'host', 'kestrix-automation');
const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const SETTLE_MS = 3000;

const now = () => performance.timeOrigin + performance.now();

const paintProbe = (collector) => `<script>
new PerformanceObserver((list) => {
  for (const e of list.getEntries())
    if (e.name === 'first-contentful-paint')
      new Image().src = '${collector}/fcp?t=' + (performance.timeOrigin + e.startTime);
}).observe({ type: 'paint', buffered: true });
</script>`;

// Receives the paint times that MiniBrowser's page reports.
async function startCollector() {
  const reports = [];
  const server = createServer((req, res) => {
    const t = new URL(req.url, 'http://x').searchParams.get('t');
    if (t) reports.push(Number(t));
    res.writeHead(204);
    res.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, reports, close: () => server.close() };
}

function prepareDiskCopy(collector) {
  const dir = mkdtempSync(path.join(tmpdir(), 'kestrix-bench-'));
  cpSync(distDir, dir, { recursive: true });
  const index = path.join(dir, 'index.html');
  const html = readFileSync(index, 'utf8')
    .replace(/(src|href)="\//g, '$1="./')
    .replace('<head>', `<head>\n${paintProbe(collector)}`);
  writeFileSync(index, html);
  return dir;
}

function descendants(root) {
  const parent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* the process ended meanwhile */ }
  }
  const found = [root];
  for (let i = 0; i < found.length; i++)
    for (const [pid, ppid] of parent) if (ppid === found[i]) found.push(pid);
  return found;
}

function pssMiB(root) {
  let kib = 0;
  for (const pid of descendants(root)) {
    try {
      const m = /^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (m) kib += Number(m[1]);
    } catch { /* gone */ }
  }
  return kib / 1024;
}

async function measureHost() {
  const start = now();
  const child = spawn(host, ['--no-automation', '--report-paint'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  try {
    const paint = await poll(() => {
      const m = /first-contentful-paint (\S+)/.exec(out);
      if (m && m[1] === 'failed:') throw new Error(out);
      return m ? Number(m[1]) : undefined;
    }, 'the host first paint');
    await delay(SETTLE_MS);
    return { paintMs: paint - start, pss: pssMiB(child.pid) };
  } finally {
    await stop(child);
  }
}

async function measureMiniBrowser(dir, collector) {
  collector.reports.length = 0;
  const start = now();
  const child = spawn(miniBrowser, ['--allow-file-access-from-file-urls=true', `file://${dir}/index.html`],
    { stdio: 'ignore' });
  try {
    const paint = await poll(() => collector.reports[0], 'the MiniBrowser first paint');
    await delay(SETTLE_MS);
    return { paintMs: paint - start, pss: pssMiB(child.pid) };
  } finally {
    await stop(child);
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const collector = await startCollector();
const dir = prepareDiskCopy(collector.url);
const results = { host: [], mini: [] };
try {
  // One warm-up each, so neither pays alone for cold shared libraries and font caches.
  await measureHost();
  await measureMiniBrowser(dir, collector);
  for (let round = 0; round < ROUNDS; round++) {
    results.host.push(await measureHost());
    results.mini.push(await measureMiniBrowser(dir, collector));
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
  collector.close();
}

const figures = (rs) => ({ paint: median(rs.map((r) => r.paintMs)), pss: median(rs.map((r) => r.pss)) });
const h = figures(results.host);
const m = figures(results.mini);
const verdict = (ratio, target) => (ratio <= target ? `target <= ${target}x: met` : `target <= ${target}x: MISSED`);
console.log(`rounds: ${ROUNDS} (medians), dist: ${distDir}`);
console.log(`exec to first contentful paint: host ${h.paint.toFixed(0)} ms, MiniBrowser ${m.paint.toFixed(0)} ms, ` +
  `ratio ${(h.paint / m.paint).toFixed(2)}x (${verdict(h.paint / m.paint, 1.0)})`);
console.log(`PSS of all processes:           host ${h.pss.toFixed(1)} MiB, MiniBrowser ${m.pss.toFixed(1)} MiB, ` +
  `ratio ${(h.pss / m.pss).toFixed(2)}x (${verdict(h.pss / m.pss, 1.05)})`);
console.log(`per round (host/MiniBrowser ms): ${results.host.map((r, i) =>
  `${r.paintMs.toFixed(0)}/${results.mini[i].paintMs.toFixed(0)}`).join(' ')}`);
