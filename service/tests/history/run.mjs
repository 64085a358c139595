// One history run: clients drive random workflow actions while the service is killed and
// restarted; then the final state is read and the history checked. Also a command:
//   node service/tests/history/run.mjs --store sqlite|postgresql --seconds 120 --clients 20 \
//        [--kill-every 2000-6000 | --no-kills] [--failover] [--seed N] [--max-returns N [--steady]] [--keep-dir build/soak]
// --failover (PostgreSQL): the database on a primary with a synchronous standby, switched half-way.
// --max-returns stops creating returns at N; with --steady the clients then only read and send
// requests the service must refuse, so the data stops changing (for the memory curve).
// prints one summary line and the memory figures; exits 1 on any anomaly and keeps the history.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { runClient } from './actions.mjs';
import { checkHistory } from './checker.mjs';
import { startHarness } from './harness.mjs';
import { seededRandom } from './random.mjs';
import { readSnapshot } from './snapshot.mjs';

// How soon after a promotion the service must be answering from the new primary.
const FOLLOW_WITHIN_MS = 5000;

/**
 * runHistory({store, seconds, clients, killEvery: [minMs, maxMs] | null, seed, failover}) →
 *   {seed, store, history, snapshot, anomalies, kills, lifetimes, summary, switchMs?}
 * `failover` (PostgreSQL): a primary with a synchronous standby, switched half-way through the
 * run; `switchMs` is the time from the primary's death to the first acknowledged action after it.
 */
export async function runHistory({ store, seconds, clients = 8, killEvery = [1500, 4000], seed, maxReturns, steady, failover = false, log = () => {} }) {
  const runSeed = seed ?? Math.floor(Math.random() * 2 ** 31);
  log(`history run on ${store}: seed ${runSeed}, ${clients} clients, ${seconds} s, ${killEvery ? `a kill every ${killEvery[0]}–${killEvery[1]} ms` : 'no kills'}${failover ? ', a failover half-way' : ''}`);
  const rnd = seededRandom(runSeed);
  const harness = await startHarness({ store, replicated: failover });
  const history = [];
  const pool = [];
  const end = Date.now() + seconds * 1000;
  const until = () => Date.now() < end;
  try {
    const workers = Array.from({ length: clients }, (_, i) => runClient({
      client: i + 1, rnd: seededRandom(rnd.int(0, 2 ** 31 - 1)), harness, pool, history, until, maxReturns, steady,
    }));
    const halfway = Date.now() + (seconds * 1000) / 2;
    let switched;
    const killer = (async () => {
      const nextKillFromNow = () => (killEvery ? Date.now() + rnd.int(killEvery[0], killEvery[1]) : Infinity);
      let nextKill = nextKillFromNow();
      while (until()) {
        const failoverDue = failover && !switched ? halfway : Infinity;
        const next = Math.min(nextKill, failoverDue, end);
        await new Promise((r) => setTimeout(r, Math.max(0, next - Date.now())));
        if (!until()) break;
        // Kills and the failover take turns: no service starts while there is no primary.
        if (Date.now() >= failoverDue) {
          switched = await harness.failover();
        } else if (Date.now() >= nextKill) {
          await harness.killAndRestart();
          nextKill = nextKillFromNow();
        }
      }
    })();
    await Promise.all([...workers, killer]);
    await harness.stop();

    const reader = await harness.startReader();
    let snapshot;
    try {
      snapshot = await readSnapshot(reader, await harness.audit());
    } finally {
      await reader.stop();
    }
    // No primary from the kill until the promotion, and the instances take a moment more to
    // find the new one: reads then may answer 503, for at most this long after the promotion.
    const outage = switched ? [switched.killedAt, switched.promotedAt + FOLLOW_WITHIN_MS] : undefined;
    const anomalies = checkHistory(history, snapshot, { outage });
    const databaseMiB = harness.databaseBytes() / 1048576;
    const count = (outcome) => history.filter((h) => h.outcome === outcome && h.action !== 'read').length;
    const reads = history.filter((h) => h.action === 'read').length;
    let switchMs;
    if (switched) {
      // The killed primary's backends live on for a moment and may still commit through the
      // standby: the switch counts to the first action sent once the standby was promoted.
      const acks = history.filter((h) => h.outcome === 'ok' && h.action !== 'read');
      const first = acks.filter((h) => h.sentAt >= switched.promotedAt)
        .reduce((a, h) => (a === undefined || h.answeredAt < a ? h.answeredAt : a), undefined);
      switchMs = first === undefined ? undefined : first - switched.killedAt;
      log(`failover: standby promoted ${switched.promotedAt - switched.killedAt} ms after the primary's kill; the first action sent `
        + `after that acknowledged ${switchMs ?? 'never'} ms after the kill`);
    }
    const summary = `${store}${failover ? ' with a failover' : ''}: ${history.length - reads} actions and ${reads} reads (${count('ok')} acknowledged, ${count('error')} refused by the service, `
      + `${count('indeterminate')} cut by a kill, ${count('refused')} not connected), ${harness.kills} kills, `
      + `${Object.keys(snapshot.returns).length} returns${databaseMiB ? ` (${databaseMiB.toFixed(1)} MiB of database)` : ''}, `
      + `${anomalies.length} anomalies, seed ${runSeed}`;
    return { seed: runSeed, store, history, snapshot, anomalies, kills: harness.kills, lifetimes: harness.lifetimes, summary, switchMs, switched, outage };
  } finally {
    harness.remove();
  }
}

/** The history and final state as JSON lines: one per request, then the snapshot and the verdict. */
export function writeHistoryFile(path, run) {
  const lines = run.history.map((h) => JSON.stringify({ request: h }));
  lines.push(JSON.stringify({ snapshot: run.snapshot }));
  lines.push(JSON.stringify({ seed: run.seed, store: run.store, anomalies: run.anomalies }));
  writeFileSync(path, `${lines.join('\n')}\n`);
}

/** Start, peak and end of resident memory (MiB) for each process lifetime with samples. */
export function memoryFigures(lifetimes) {
  const mib = (kib) => (kib / 1024).toFixed(1);
  return lifetimes.filter((l) => l.samples.length).map((l) => ({
    pid: l.pid,
    seconds: l.samples.length,
    start: mib(l.samples[0]),
    peak: mib(Math.max(...l.samples)),
    end: mib(l.samples[l.samples.length - 1]),
    anonStart: mib(l.anon[0]),
    anonPeak: mib(Math.max(...l.anon)),
    anonEnd: mib(l.anon[l.anon.length - 1]),
    samples: l.samples,
    anon: l.anon,
  }));
}

function option(args, name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
}

async function main(args) {
  const store = option(args, '--store', 'sqlite');
  const seconds = Number(option(args, '--seconds', '600'));
  const clients = Number(option(args, '--clients', '20'));
  const killEvery = args.includes('--no-kills') ? null : option(args, '--kill-every', '2000-6000').split('-').map(Number);
  const seed = option(args, '--seed') === undefined ? undefined : Number(option(args, '--seed'));
  const maxReturns = option(args, '--max-returns') === undefined ? undefined : Number(option(args, '--max-returns'));
  const keepDir = resolve(option(args, '--keep-dir', 'build/soak'));
  const steady = args.includes('--steady');
  const failover = args.includes('--failover');
  const run = await runHistory({ store, seconds, clients, killEvery, seed, maxReturns, steady, failover, log: (l) => console.log(l) });
  const figures = memoryFigures(run.lifetimes);
  console.log(run.summary);
  printMemory(store, figures, !killEvery);
  if (run.anomalies.length) {
    mkdirSync(keepDir, { recursive: true });
    const file = join(keepDir, `history-${store}-${run.seed}.jsonl`);
    writeHistoryFile(file, run);
    for (const a of run.anomalies.slice(0, 20)) console.log(`  anomaly: ${a.kind}: ${a.detail}`);
    console.log(`history kept in ${file}`);
    process.exitCode = 1;
  }
}

function printMemory(store, figures, curve) {
  if (!figures.length) return;
  const longest = figures.reduce((a, b) => (b.seconds > a.seconds ? b : a));
  const highest = figures.reduce((a, b) => (Number(b.peak) > Number(a.peak) ? b : a));
  console.log(`${store} memory (RSS MiB) over ${figures.length} process lifetimes: first start ${figures[0].start}, `
    + `highest peak ${highest.peak} (a ${highest.seconds} s lifetime: start ${highest.start} end ${highest.end}, `
    + `heap start ${highest.anonStart} peak ${highest.anonPeak} end ${highest.anonEnd}), `
    + `longest lifetime (${longest.seconds} s) start ${longest.start} peak ${longest.peak} end ${longest.end}, `
    + `of it heap (not file-backed) start ${longest.anonStart} peak ${longest.anonPeak} end ${longest.anonEnd}`);
  if (curve) {
    // The curve of one long lifetime, by tenths of the run, and whether its second half still grows.
    for (const [what, s] of [['resident', longest.samples], ['heap', longest.anon]]) {
      const points = Array.from({ length: 11 }, (_, i) => (s[Math.min(s.length - 1, Math.floor((i * (s.length - 1)) / 10))] / 1024).toFixed(1));
      const half = Math.floor(s.length / 2);
      const growth = (Math.max(...s.slice(half)) / Math.max(...s.slice(0, half)) - 1) * 100;
      console.log(`${store} ${what} memory without kills (MiB at each tenth of ${s.length} s): ${points.join(' ')}`);
      console.log(`${store} ${what} memory levels off (second-half peak within 10% of the first half's): `
        + `${growth <= 10 ? 'met' : 'missed'} (${growth.toFixed(1)}% more)`);
    }
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  main(process.argv.slice(2)).catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
