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
import { existsSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { poll, stop } from './processes.mjs';
import { startWarmService } from './service.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = path.resolve(process.env.KESTRIX_BUILD_DIR ?? path.join(repo, 'build'));
const distDir = path.resolve(process.env.KESTRIX_DIST_DIR ?? path.join(repo, 'dist'));
const host = path.join(buildDir, 'host', 'kestrix-automation');
// Enough rounds for a median that a single slow start on a shared machine does not move.
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 9);
const TARGET_MS = 1200;
const TARGET_RATIO = 1.5;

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
  if (!existsSync(host)) throw new Error(`${host} is missing; run make build first`);
  const service = await startWarmService({ buildDir, distDir });
  if (service.skipped) {
    console.log(`skipped: ${service.skipped}`);
    return;
  }
  const origin = service.origin;
  const expected = service.stats;
  const rounds = [];
  const loadAtStart = loadavg();
  try {
    await measureRound(); // warm-up of the host's shared libraries and caches, not counted
    for (let round = 0; round < ROUNDS; round++) rounds.push(await measureRound());
  } finally {
    await service.close();
  }

  const total = String(expected[0].totalReturns);
  const fromService = rounds.every((r) => r.cards.length === 4 && r.cards[0].includes(total));
  const paint = median(rounds.map((r) => r.paintMs));
  const dashboard = median(rounds.map((r) => r.dashboardMs));
  const ratio = median(rounds.map((r) => r.dashboardMs / r.paintMs));
  const verdict = (ok) => (ok ? 'met' : 'MISSED');
  const load = (l) => l.map((x) => x.toFixed(2)).join(' ');
  console.log(`load average (1/5/15 min) at the start ${load(loadAtStart)}, at the end ${load(loadavg())}, on ${cpus().length} cores`);
  console.log(`rounds: ${ROUNDS} (medians), service ${origin.origin} with 200 demo returns, warm`);
  console.log(`exec to first contentful paint:   ${paint.toFixed(0)} ms`);
  console.log(`exec to dashboard with figures:   ${dashboard.toFixed(0)} ms (target < ${TARGET_MS} ms: ${verdict(dashboard < TARGET_MS)})`);
  console.log(`dashboard / first paint, per run: ${ratio.toFixed(2)}x (target <= ${TARGET_RATIO}x: ${verdict(ratio <= TARGET_RATIO)})`);
  console.log(`per round (paint/dashboard ms): ${rounds.map((r) => `${r.paintMs.toFixed(0)}/${r.dashboardMs.toFixed(0)}${r.late ? '*' : ''}`).join(' ')}`);
  if (rounds.some((r) => r.late)) console.log('* the cards were already shown when the watch began: an upper bound');
  console.log(`the cards show the service's figures (Total Returns ${total}): ${fromService ? 'yes' : `NO: ${JSON.stringify(rounds[0].cards)}`}`);
}

await main();
