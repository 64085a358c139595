// The history checker: clients run random workflow actions (sensible and senseless orders) while
// the service is killed with SIGKILL and restarted on the same database; every request and
// answer is recorded and the history checked against the final state. Runs on the pass's store.
// A failing run prints its seed (KESTRIX_HISTORY_SEED replays the same choices) and keeps the
// history under build/soak/.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { BUILD_DIR } from '../../e2e/lib/service.mjs';
import { TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { checkHistory } from './history/checker.mjs';
import { runHistory, writeHistoryFile } from './history/run.mjs';

const SEED = process.env.KESTRIX_HISTORY_SEED ? Number(process.env.KESTRIX_HISTORY_SEED) : undefined;

let run;

test(`a history of racing clients and kills checks out (${TEST_STORE})`, { timeout: 300_000 }, async (t) => {
  run = await runHistory({ store: TEST_STORE, seconds: 20, clients: 8, killEvery: [1500, 4000], seed: SEED, log: (l) => t.diagnostic(l) });
  t.diagnostic(run.summary);
  if (run.anomalies.length) {
    const dir = join(BUILD_DIR, 'soak');
    mkdirSync(dir, { recursive: true });
    const file = join(dir, `history-${run.store}-${run.seed}.jsonl`);
    writeHistoryFile(file, run);
    t.diagnostic(`history kept in ${file}`);
  }
  assert.deepEqual(run.anomalies, [], `seed ${run.seed}`);
  // The run must have exercised what it checks: kills that cut requests, and the whole workflow.
  assert.ok(run.kills >= 3, `only ${run.kills} kills`);
  const done = new Set(run.history.filter((h) => h.outcome === 'ok').map((h) => h.action));
  for (const action of ['create', 'receive', 'inspect', 'approve', 'deny', 'process', 'extend', 'cancel', 'delete']) {
    assert.ok(done.has(action), `no ${action} was acknowledged (seed ${run.seed})`);
  }
});

// The database fails over half-way: the primary is killed (kill -9 of its postmaster) and its
// synchronous standby promoted while the clients go on and the service is killed as usual.
test('a history with a failover of the database half-way checks out', {
  timeout: 300_000,
  skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass',
}, async (t) => {
  const failed = await runHistory({ store: TEST_STORE, seconds: 16, clients: 8, killEvery: [1500, 4000], seed: SEED, failover: true, log: (l) => t.diagnostic(l) });
  t.diagnostic(failed.summary);
  if (failed.anomalies.length) {
    const dir = join(BUILD_DIR, 'soak');
    mkdirSync(dir, { recursive: true });
    const file = join(dir, `history-failover-${failed.seed}.jsonl`);
    writeHistoryFile(file, failed);
    t.diagnostic(`history kept in ${file}`);
  }
  assert.deepEqual(failed.anomalies, [], `seed ${failed.seed}`);
  assert.ok(failed.switched, 'the failover happened');
  // Desks went on working on the new primary.
  const after = failed.history.filter((h) => h.outcome === 'ok' && h.action !== 'read' && h.sentAt > failed.switched.promotedAt);
  assert.ok(after.length >= 10, `only ${after.length} actions acknowledged after the promotion`);
  // Reads answered 503 are forgiven only while there was no primary to read from.
  const read = failed.history.find((h) => h.action === 'read');
  const late = { ...read, status: 503, outcome: 'error', sentAt: failed.outage[1] + 1, answeredAt: failed.outage[1] + 2 };
  const kinds = new Set(checkHistory([...failed.history, late], failed.snapshot, { outage: failed.outage }).map((a) => a.kind));
  assert.ok(kinds.has('read failed'), 'a read failing after the switch is an anomaly');
  // A read already in flight when the primary died meets the dead primary as well.
  const inFlight = { ...read, status: 503, outcome: 'error', sentAt: failed.outage[0] - 5, answeredAt: failed.outage[0] + 50 };
  const flagged = checkHistory([...failed.history, inFlight], failed.snapshot, { outage: failed.outage }).map((a) => a.kind);
  assert.ok(!flagged.includes('read failed'), 'a read cut by the kill itself is forgiven');
});

// The checker on the history just recorded, doctored: each change is an anomaly it must name.
test('the checker finds a doctored history', async () => {
  assert.ok(run, 'the history run finished');
  const { history, snapshot } = run;
  const copy = () => structuredClone({ history, snapshot });
  const kinds = (h, s) => new Set(checkHistory(h, s).map((a) => a.kind));
  assert.deepEqual([...kinds(history, snapshot)], [], 'the undoctored history passes');

  const cases = [
    ['an acknowledged action missing from the final state', 'acknowledged action not recorded once', (h) => {
      const received = h.find((e) => e.outcome === 'ok' && e.action === 'receive');
      h.push({ ...received, tag: '~c99n1~', body: { ...received.body, receivedBy: '~c99n1~' } });
    }],
    ['an action answered with an error that left a trace', 'refused action left a trace', (h) => {
      const cut = h.find((e) => e.outcome === 'ok' && e.action === 'inspect');
      Object.assign(cut, { outcome: 'error', status: 409 });
    }],
    ['a paid refund the service shows unpaid', 'final state differs from the audit trail', (h, s) => {
      const paid = Object.values(s.refunds).find((f) => f?.status === 'PROCESSED');
      paid.status = 'APPROVED';
    }],
    ['a return received twice', 'received twice', (h, s) => {
      const entry = s.audit.find((e) => e.action === 'rma.receive');
      s.audit.push({ ...entry, id: 1e9, actor: 'system', body: '{}' });
    }],
    ['a number given twice', 'number not unique', (h, s) => {
      const [a, b] = Object.values(s.returns).filter(Boolean);
      b.rmaNumber = a.rmaNumber;
    }],
    ['a statistic that differs from the records', 'statistics differ from the records', (h, s) => {
      s.stats.returns.byStatus.RECEIVED += 1;
    }],
    ['an extension that never happened', 'untagged actions miscounted', (h, s) => {
      const ok = h.find((e) => e.outcome === 'ok' && e.action === 'extend');
      h.push({ ...ok, tag: '~c99n2~', body: { days: 400 } });
    }],
  ];
  for (const [what, kind, doctor] of cases) {
    const c = copy();
    doctor(c.history, c.snapshot);
    const found = kinds(c.history, c.snapshot);
    assert.ok(found.has(kind), `${what}: expected "${kind}", got ${[...found].join(', ') || 'nothing'}`);
  }
});
