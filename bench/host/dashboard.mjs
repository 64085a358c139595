// Exec to a useful dashboard: the time from starting the host to its dashboard showing the four
// headline figures from a running, warm returns service, measured in the same run as exec to
// first contentful paint, so the ratio shows what waiting for the data costs. Prints figures,
// targets and met/missed; asserts nothing.
//
// The host is the test build run as the release program (--no-automation) with two test-only
// reports: its first paint (--report-paint) and a page script (--page-script) that watches for
// the four stat cards. The script starts once the page's load has finished; if the cards are
// already there by then, that round's figure is only an upper bound, and the output says so.
//
// The service runs at the origin the interface was built for (dist/.kestrix-api-origin), over
// HTTPS with the local certificate, on a fresh SQLite database with 200 demo returns. It is
// warmed with the dashboard's own four requests before the first round.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { request } from 'node:https';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { poll, stop } from './processes.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = path.resolve(process.env.KESTRIX_BUILD_DIR ?? path.join(repo, 'build'));
const distDir = path.resolve(process.env.KESTRIX_DIST_DIR ?? path.join(repo, 'dist'));
const host = path.join(buildDir, 'host', 'kestrix-automation');
const service = path.join(buildDir, 'service', 'kestrix-service');
const certificate = path.join(buildDir, 'tls', 'localhost.pem');
const key = path.join(buildDir, 'tls', 'localhost.key');
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const TARGET_MS = 1200;
const TARGET_RATIO = 1.5;
const STATS = ['/returns/stats', '/rmas/stats', '/inspections/stats', '/refunds/stats'];

const now = () => performance.timeOrigin + performance.now();

// Runs in the page: reports the moment the four stat cards are in the page and a frame with
// them has been drawn, with the texts they show.
const WATCH_DASHBOARD = `
const report = (text) => window.webkit.messageHandlers.probe.postMessage(String(text));
const cards = () => document.querySelectorAll('[data-stat-card]');
const shown = (late) => requestAnimationFrame(() => report('dashboard ' + (performance.timeOrigin + performance.now()) +
  ' ' + (late ? 'late' : 'watched') + ' ' + JSON.stringify([...cards()].map((c) => c.innerText.replace(/\\s+/g, ' ').trim()))));
if (cards().length >= 4) shown(true);
else {
  const watcher = new MutationObserver(() => {
    if (cards().length < 4) return;
    watcher.disconnect();
    shown(false);
  });
  watcher.observe(document.documentElement, { childList: true, subtree: true });
}
null;`;

function fetchJson(origin, urlPath) {
  return new Promise((resolve, reject) => {
    const req = request(`${origin}/ravix${urlPath}`, { ca: readFileSync(certificate) }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => (res.statusCode === 200 ? resolve(JSON.parse(body)) : reject(new Error(`${urlPath}: ${res.statusCode}`))));
    });
    req.on('error', reject);
    req.end();
  });
}

const portInUse = (port) => new Promise((resolve) => {
  const socket = connect(port, '127.0.0.1');
  socket.once('connect', () => { socket.destroy(); resolve(true); });
  socket.once('error', () => resolve(false));
});

async function startService(origin, dataDir) {
  const port = Number(origin.port || 443);
  const child = spawn(service, ['--listen', `127.0.0.1:${port}`, '--db', `sqlite:${path.join(dataDir, 'returns.db')}`,
    '--tls-cert', certificate, '--tls-key', key, '--seed-demo', '200'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  try {
    await poll(() => fetchJson(origin.origin, '/health').then(() => true, () => {
      if (child.exitCode !== null) throw new Error(`the service ended: ${log}`);
      return undefined;
    }), 'the service');
  } catch (error) {
    await stop(child);
    throw error;
  }
  return child;
}

async function measureRound() {
  const start = now();
  const child = spawn(host, ['--no-automation', '--report-paint', '--page-script', WATCH_DASHBOARD],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  try {
    return await poll(() => {
      if (child.exitCode !== null) throw new Error(`the host ended: ${err}`);
      const paint = /^first-contentful-paint (\S+)/m.exec(out);
      const dashboard = /^probe dashboard (\S+) (\w+) (.*)$/m.exec(out);
      if (!paint || !dashboard) return undefined;
      if (paint[1] === 'failed:') throw new Error(out);
      return {
        paintMs: Number(paint[1]) - start,
        dashboardMs: Number(dashboard[1]) - start,
        late: dashboard[2] === 'late',
        cards: JSON.parse(dashboard[3]),
      };
    }, 'the host first paint and dashboard');
  } finally {
    await stop(child);
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  for (const file of [host, service, certificate, key, path.join(distDir, '.kestrix-api-origin')]) {
    if (!existsSync(file)) throw new Error(`${file} is missing; run make build first`);
  }
  const origin = new URL(readFileSync(path.join(distDir, '.kestrix-api-origin'), 'utf8').trim());
  if (origin.protocol !== 'https:' || origin.hostname !== 'localhost') {
    console.log(`skipped: the interface was built for ${origin.origin}; this benchmark serves https://localhost only`);
    return;
  }
  if (await portInUse(Number(origin.port || 443))) {
    console.log(`skipped: port ${origin.port || 443} is in use (another service?); stop it to measure`);
    return;
  }
  const dataDir = mkdtempSync(path.join(tmpdir(), 'kestrix-dashboard-bench-'));
  const running = await startService(origin, dataDir);
  const rounds = [];
  let expected;
  try {
    // Warm: the dashboard's own four requests, a few times, before any round.
    for (let i = 0; i < 3; i++) expected = await Promise.all(STATS.map((p) => fetchJson(origin.origin, p)));
    await measureRound(); // warm-up of the host's shared libraries and caches, not counted
    for (let round = 0; round < ROUNDS; round++) rounds.push(await measureRound());
  } finally {
    await stop(running);
    rmSync(dataDir, { recursive: true, force: true });
  }

  const total = String(expected[0].totalReturns);
  const fromService = rounds.every((r) => r.cards.length === 4 && r.cards[0].includes(total));
  const paint = median(rounds.map((r) => r.paintMs));
  const dashboard = median(rounds.map((r) => r.dashboardMs));
  const ratio = median(rounds.map((r) => r.dashboardMs / r.paintMs));
  const verdict = (ok) => (ok ? 'met' : 'MISSED');
  console.log(`rounds: ${ROUNDS} (medians), service ${origin.origin} with 200 demo returns, warm`);
  console.log(`exec to first contentful paint:   ${paint.toFixed(0)} ms`);
  console.log(`exec to dashboard with figures:   ${dashboard.toFixed(0)} ms (target < ${TARGET_MS} ms: ${verdict(dashboard < TARGET_MS)})`);
  console.log(`dashboard / first paint, per run: ${ratio.toFixed(2)}x (target <= ${TARGET_RATIO}x: ${verdict(ratio <= TARGET_RATIO)})`);
  console.log(`per round (paint/dashboard ms): ${rounds.map((r) => `${r.paintMs.toFixed(0)}/${r.dashboardMs.toFixed(0)}${r.late ? '*' : ''}`).join(' ')}`);
  if (rounds.some((r) => r.late)) console.log('* the cards were already shown when the watch began: an upper bound');
  console.log(`the cards show the service's figures (Total Returns ${total}): ${fromService ? 'yes' : `NO: ${JSON.stringify(rounds[0].cards)}`}`);
}

await main();
