// Receiving at a scanner's pace in the real host window. A keyboard-wedge scanner types each
// code and Enter; xdotool types 200 RMA numbers that way (BENCH_KEY_DELAY_MS between keys) into
// the scan field of the RMAs view, back to back, with no pause between parcels: the hardest
// pace a dock can set (BENCH_PARCEL_GAP_MS adds a pause after each). The page reports, for each scan, when its Enter arrived and when the
// frame showing its result line was drawn (both on the page's clock).
//
// Figures: Enter → result line at p50 and p95 (target p95 <= 150 ms), and parcels per minute
// received beside parcels per minute typed, measured in the same run: a ratio near 1 means the
// typing, not the desk, sets the pace. Then the service is read back: every number received,
// in the order typed (receivedAt), each exactly once (its return's history).
import { readFileSync } from 'node:fs';
import { request } from 'node:https';
import { cpus, loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startWarmService } from '../host/service.mjs';
import { stop } from '../host/processes.mjs';
import { probeLines, startWithPageScript, waitForProbe } from '../../e2e/host/lib/page-probe.mjs';
import { focusWindow, xdotool } from '../../e2e/host/lib/x11.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = path.resolve(process.env.KESTRIX_BUILD_DIR ?? path.join(repo, 'build'));
const distDir = path.resolve(process.env.KESTRIX_DIST_DIR ?? path.join(repo, 'dist'));
const SCANS = Number(process.env.BENCH_SCANS ?? 200);
const KEY_DELAY_MS = Number(process.env.BENCH_KEY_DELAY_MS ?? 4);
// A pause after each parcel's Enter (0: back to back), to see one receipt's time without a queue.
const PARCEL_GAP_MS = Number(process.env.BENCH_PARCEL_GAP_MS ?? 0);
const TARGET_P95_MS = 150;
const DESK = { receivedBy: 'Bench Desk', location: 'Dock 1' };

// Runs in the page once it has loaded: opens the RMAs view and reports what the bench waits
// for, then one line per answered scan: its sequence, its Enter and its drawn line (page clock).
const WATCH_SCANS = `
const openRmas = () => {
  const link = document.querySelector('[data-testid=desktop-sidebar] nav a[href="/rmas"]');
  if (link) link.click();
  else setTimeout(openRmas, 50);
};
openRmas();
const enters = [];
let firstKey;
let reported = 0;
document.addEventListener('keydown', (event) => {
  if (event.target.getAttribute?.('aria-label') !== 'RMA number') return;
  if (firstKey === undefined) { firstKey = event.timeStamp; report('first key ' + firstKey); }
  if (event.key === 'Enter') enters.push(event.timeStamp);
}, true);
document.addEventListener('focusin', (event) => {
  const label = event.target.getAttribute?.('aria-label') ?? event.target.id;
  if (event.target.closest?.('[data-testid=scan-panel]')) report('focus ' + (label === 'RMA number' ? 'scan' : 'desk'));
});
const watchLine = (line) => new MutationObserver(() => {
  const answered = Number(line.dataset.scan);
  if (answered <= reported) return;
  const text = line.textContent;
  requestAnimationFrame(() => {
    const drawn = performance.now();
    // Scans answered within one frame share it; only the last one's words were on screen.
    for (; reported < answered; reported++)
      report('line ' + (reported + 1) + ' ' + enters[reported] + ' ' + drawn + ' ' + (reported + 1 === answered ? text : '-'));
  });
}).observe(line, { attributes: true, childList: true, subtree: true, characterData: true });
let watched;
new MutationObserver(() => {
  if (!watched && document.querySelector('[data-testid=rma-card]')) { watched = true; report('rmas ready'); }
  const line = document.querySelector('[data-testid=scan-result]');
  if (line && !line.dataset.watched) { line.dataset.watched = '1'; watchLine(line); }
}).observe(document.body, { childList: true, subtree: true });
`;

function send(origin, ca, method, urlPath, body) {
  return new Promise((resolve, reject) => {
    const payload = body === undefined ? undefined : JSON.stringify(body);
    const req = request(`${origin}/ravix${urlPath}`, {
      method, ca, headers: payload ? { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(payload) } : {},
    }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => (res.statusCode < 300 ? resolve(JSON.parse(text)) : reject(new Error(`${method} ${urlPath}: ${res.statusCode} ${text}`))));
    });
    req.on('error', reject);
    req.end(payload);
  });
}

const percentile = (xs, p) => {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

async function main() {
  const service = await startWarmService({ buildDir, distDir });
  if (service.skipped) {
    console.log(`skipped: ${service.skipped}`);
    return;
  }
  const ca = readFileSync(path.join(buildDir, 'tls', 'localhost.pem'));
  const origin = service.origin.origin;
  const loadAtStart = loadavg();
  let host;
  try {
    const numbers = [];
    for (let i = 0; i < SCANS; i++) {
      const created = await send(origin, ca, 'POST', '/returns',
        { type: 'CUSTOMER_RETURN', reason: 'DEFECTIVE', originalPrice: 20, customerName: `Bench Customer ${i + 1}` });
      numbers.push(created.rmaNumber);
    }

    const started = await startWithPageScript(WATCH_SCANS);
    host = started.host;
    await waitForProbe(host, 'rmas ready', 60000);
    await focusWindow(started.window);
    await xdotool('key', 'F2');
    await waitForProbe(host, 'focus desk');
    await xdotool('type', '--delay', 20, DESK.receivedBy);
    await xdotool('key', 'Tab');
    await xdotool('type', '--delay', 20, DESK.location);
    await xdotool('key', 'Return');
    await waitForProbe(host, 'focus scan');

    // One xdotool for the whole run, each code then Enter: a newline in typed text reaches the
    // page as no key at all, and a program started per parcel would pace the run itself.
    await xdotool(...numbers.flatMap((code) =>
      ['type', '--delay', KEY_DELAY_MS, '--args', 1, code, 'key', '--delay', KEY_DELAY_MS, 'Return',
        ...(PARCEL_GAP_MS > 0 ? ['sleep', PARCEL_GAP_MS / 1000] : [])]));
    const lines = await waitForLines(host, SCANS);
    const firstKey = Number(/^first key (\S+)$/m.exec(probeLines(host).join('\n'))?.[1]);

    const latencies = lines.map((l) => l.drawn - l.enter);
    const lastEnter = lines.at(-1).enter;
    const lastDrawn = Math.max(...lines.map((l) => l.drawn));
    const typedPerMinute = (SCANS / (lastEnter - firstKey)) * 60000;
    const receivedPerMinute = (SCANS / (lastDrawn - firstKey)) * 60000;
    const shown = lines.filter((l) => l.text !== '-');
    const shownRight = shown.filter((l) => l.text === `${numbers[l.sequence - 1]} received: Bench Customer ${l.sequence}`).length;

    const check = await checkService(origin, ca, numbers);
    const verdict = (ok) => (ok ? 'met' : 'MISSED');
    const load = (l) => l.map((x) => x.toFixed(2)).join(' ');
    const p50 = percentile(latencies, 50);
    const p95 = percentile(latencies, 95);
    const ratio = receivedPerMinute / typedPerMinute;
    console.log(`load average (1/5/15 min) at the start ${load(loadAtStart)}, at the end ${load(loadavg())}, on ${cpus().length} cores`);
    const pace = PARCEL_GAP_MS > 0 ? `${PARCEL_GAP_MS} ms between parcels` : 'back to back';
    console.log(`${SCANS} RMA numbers typed by xdotool, ${KEY_DELAY_MS} ms between keys, ${pace}, into the host; service ${origin} (HTTPS) with 200 demo returns`);
    console.log(`Enter -> result line drawn: p50 ${p50.toFixed(1)} ms, p95 ${p95.toFixed(1)} ms, max ${Math.max(...latencies).toFixed(1)} ms (target p95 <= ${TARGET_P95_MS} ms: ${verdict(p95 <= TARGET_P95_MS)})`);
    console.log(`parcels per minute: typed ${typedPerMinute.toFixed(0)}, received ${receivedPerMinute.toFixed(0)}; received / typed ${ratio.toFixed(3)} (near 1: the typing sets the pace)`);
    console.log(`result lines drawn: ${shown.length} (the other ${SCANS - shown.length} answered in the same frame as a later scan); saying "received" with the right number and customer: ${shownRight} of ${shown.length}`);
    console.log(`service: received ${check.received} of ${SCANS} as ${DESK.receivedBy} at ${DESK.location}; in the order typed: ${check.inOrder ? 'yes' : 'NO'}; each exactly once: ${check.once} of ${SCANS}`);
  } finally {
    if (host) await stop(host.child);
    await service.close();
  }
}

/** The page's reports of the first `count` scans, once all are in. */
async function waitForLines(host, count) {
  // A slow desk is measured, however slow; one that stops answering for half a minute is not.
  let deadline = Date.now() + 30000;
  let answered = 0;
  for (;;) {
    const lines = probeLines(host)
      .map((line) => /^line (\d+) (\S+) (\S+) (.*)$/.exec(line))
      .filter(Boolean)
      .map(([, sequence, enter, drawn, text]) => ({ sequence: Number(sequence), enter: Number(enter), drawn: Number(drawn), text }));
    if (lines.length >= count) return lines.sort((a, b) => a.sequence - b.sequence).slice(0, count);
    if (lines.length > answered) [answered, deadline] = [lines.length, Date.now() + 30000];
    if (Date.now() > deadline) {
      throw new Error(`only ${lines.length} of ${count} scans were answered; the page's last reports: ` +
        `${JSON.stringify(probeLines(host).slice(-5))}; stderr: ${host.stderr().slice(-800)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** What the service holds: each number received by the bench's desk, in the typed order, once. */
async function checkService(origin, ca, numbers) {
  const rmas = await send(origin, ca, 'GET', '/rmas');
  const byNumber = new Map(rmas.map((rma) => [rma.rmaNumber, rma]));
  const ours = numbers.map((n) => byNumber.get(n));
  const received = ours.filter((rma) => rma?.status === 'USED' && rma.receivedBy === DESK.receivedBy && rma.returnLocation === DESK.location);
  const times = ours.map((rma) => Date.parse(rma?.receivedAt ?? 'x'));
  const inOrder = times.every((t, i) => Number.isFinite(t) && (i === 0 || t >= times[i - 1]));
  let once = 0;
  for (const rma of ours) {
    if (!rma) continue;
    const history = await send(origin, ca, 'GET', `/returns/${rma.returnId}/history`);
    if (history.filter((entry) => entry.action === 'rma.receive').length === 1) once += 1;
  }
  return { received: received.length, inOrder, once };
}

await main();
