// Several instances on one PostgreSQL database: desks racing through different instances get one
// winner per record, numbers stay unique and in order, and the statistics stay exact.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { sharedPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { client, expectStatus, NEW_RETURN, returnAt, startService } from './helpers.mjs';

const ONLY_ON_POSTGRES = { skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass' };
const ROUNDS = 8;

let pg;
let db;
let services = [];
let apis = [];

before(async () => {
  if (TEST_STORE !== 'postgresql') return;
  pg = await sharedPostgres();
  const url = pg.createDatabase();
  db = url.slice(url.lastIndexOf('/') + 1);
  // Started together on an empty database: the schema is created once, under the lock.
  services = await Promise.all([0, 1, 2].map(() => startService({ db: url })));
  apis = services.map(client);
});
after(() => Promise.all(services.map((s) => s.stop())));

const sql = (text) => pg.psql(db, text);

/** Runs one action per instance at once; answers the statuses, sorted. */
async function raceOnInstances(action) {
  const results = await Promise.all(apis.map((api, i) => action(api, i)));
  return results.map((r) => r.status).sort();
}

test('racing actions on one record through three instances: exactly one winner each', ONLY_ON_POSTGRES, async (t) => {
  const cases = [
    {
      name: 'receipt of one RMA',
      stage: 'IN_TRANSIT',
      act: (api, s, i) => api.post(`/rmas/${s.ret.rmaNumber}/receive`, { receivedBy: `Desk ${i}` }),
      winner: 200,
      audit: 'rma.receive',
    },
    {
      name: 'approval of one return',
      stage: 'INSPECTING',
      act: (api, s, i) => api.post('/refunds/full', { returnId: s.ret.id, approvedBy: `Desk ${i}`, includeShipping: false }),
      winner: 201,
      audit: 'refund.approve',
    },
    {
      name: 'processing of one refund',
      stage: 'APPROVED',
      act: (api, s, i) => api.post(`/refunds/${s.refund.refundId}/process`, { processedBy: `Desk ${i}` }),
      winner: 200,
      audit: 'refund.process',
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const before = Number(sql(`SELECT count(*) FROM audit WHERE action LIKE '${c.audit}%'`));
      for (let round = 0; round < ROUNDS; round++) {
        const staged = await returnAt(apis[round % apis.length], c.stage);
        assert.deepEqual(await raceOnInstances((api, i) => c.act(api, staged, i)), [c.winner, 409, 409]);
      }
      // One audited action per round: the losers left no trace.
      assert.equal(Number(sql(`SELECT count(*) FROM audit WHERE action LIKE '${c.audit}%'`)) - before, ROUNDS);
    });
  }
  assert.equal(Number(sql('SELECT count(*) FROM refunds GROUP BY return_id ORDER BY count(*) DESC LIMIT 1')), 1);
});

test('returns created at once on three instances get unique numbers in commit order', ONLY_ON_POSTGRES, async () => {
  const created = (
    await Promise.all(
      apis.flatMap((api) => Array.from({ length: 20 }, () => expectStatus(api.post('/returns', NEW_RETURN), 201))),
    )
  ).sort((a, b) => a.id - b.id);
  const numbers = created.map((r) => r.rmaNumber);
  assert.equal(new Set(numbers).size, numbers.length, 'every RMA number once');
  const sequence = numbers.map((n) => Number(n.slice(-6)));
  for (let i = 1; i < sequence.length; i++) assert.ok(sequence[i] > sequence[i - 1], `${numbers[i - 1]} before ${numbers[i]}`);
  // No gaps either: every number of the year so far was handed out once.
  const all = sql("SELECT string_agg(rma_number, ' ' ORDER BY id) FROM returns").split(' ');
  assert.deepEqual(all.map((n) => Number(n.slice(-6))), all.map((_, i) => i + 1));
});

test('statistics agree with a recount and across instances after the races', ONLY_ON_POSTGRES, async () => {
  const counted = (query) => Object.fromEntries(sql(query).split('\n').filter(Boolean).map((l) => l.split('|')).map(([k, v]) => [k, Number(v)]));
  const byStatus = counted("SELECT status, count(*) FROM returns WHERE NOT deleted GROUP BY status");
  const answers = await Promise.all(
    apis.map(async (api) => ({
      returns: await expectStatus(api.get('/returns/stats'), 200),
      refunds: await expectStatus(api.get('/refunds/stats'), 200),
      rmas: await expectStatus(api.get('/rmas/stats'), 200),
      inspections: await expectStatus(api.get('/inspections/stats'), 200),
    })),
  );
  for (const a of answers.slice(1)) assert.deepEqual(a, answers[0]);
  const { returns, refunds, rmas, inspections } = answers[0];
  assert.equal(returns.totalReturns, Number(sql('SELECT count(*) FROM returns WHERE NOT deleted')));
  for (const [status, n] of Object.entries(returns.byStatus)) assert.equal(n, byStatus[status] ?? 0, status);
  assert.equal(refunds.totalRefunds, Number(sql("SELECT count(*) FROM refunds WHERE status = 'PROCESSED'")));
  assert.equal(
    Math.round(refunds.totalAmount * 100),
    Number(sql("SELECT coalesce(sum(net_refund), 0) FROM refunds WHERE status = 'PROCESSED'")),
  );
  assert.equal(
    Math.round(refunds.pendingAmount * 100),
    Number(sql("SELECT coalesce(sum(net_refund), 0) FROM refunds WHERE status = 'APPROVED'")),
  );
  assert.equal(rmas.totalIssued, Number(sql('SELECT count(*) FROM rmas')));
  assert.equal(rmas.activeRMAs, Number(sql("SELECT count(*) FROM rmas WHERE status = 'ACTIVE'")));
  assert.equal(inspections.totalInspections, Number(sql('SELECT count(*) FROM inspections')));
});
