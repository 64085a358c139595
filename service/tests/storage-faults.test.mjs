// Storage faults: kestrix-service-faults (the service over a SQLite VFS that fails the disk write
// or sync a test orders) runs each main action with its Nth write or sync failing, for every N
// the action reaches. Each time the action answers 500 or 503 with {"error"} and changes
// nothing (or, if the fault came after its commit, is acknowledged and kept), the database
// passes integrity_check, and the same action succeeds once the fault is gone. At the end the
// release service, started on the same file after a SIGKILL, finds every acknowledged record.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { BUILD_DIR, startService } from '../../e2e/lib/service.mjs';
import { TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { client, expectStatus, NEW_RETURN, returnAt, serviceRequest } from './helpers.mjs';

const FAULTS_BINARY = join(BUILD_DIR, 'service', 'kestrix-service-faults');
const ONLY_ON_SQLITE = { skip: TEST_STORE !== 'sqlite' && 'the fault VFS is SQLite\'s; runs in the SQLite pass' };
// More writes and syncs than any one action makes; reaching it means the loop never ended.
const MAX_N = 200;

let dir;
let control;
let generation = 0;
let service;
let api;

/** Orders the VFS: fail the `nth` write or sync from now (`sticky`: and every one after it). */
function arm(nth, sticky = false) {
  generation += 1;
  writeFileSync(control, `${generation} ${nth} ${sticky ? 'from' : 'once'}\n`);
  return generation;
}
function disarm() {
  generation += 1;
  writeFileSync(control, `${generation} 0 once\n`);
}
function fired(gen) {
  const path = `${control}.fired`;
  return existsSync(path) && Number(readFileSync(path, 'utf8')) === gen;
}
function integrityCheck() {
  return execFileSync('sqlite3', ['-readonly', join(dir, 'returns.db'), 'PRAGMA integrity_check'], { encoding: 'utf8' }).trim();
}

before(async () => {
  if (TEST_STORE !== 'sqlite') return;
  dir = mkdtempSync(join(tmpdir(), 'kestrix-faults-'));
  control = join(dir, 'faults');
  disarm();
  service = await startService({
    binary: FAULTS_BINARY, dbPath: join(dir, 'returns.db'), args: ['--review-above', '900'],
    env: { KESTRIX_FAULT_CONTROL: control },
  });
  api = client(service);
});
after(async () => {
  await service?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const PRICEY = { ...NEW_RETURN, originalPrice: 950 };
// Each action: the stage its return is brought to (with no fault), and the request.
const ACTIONS = [
  ['create', null, () => ['POST', '/returns', NEW_RETURN]],
  ['issue an RMA', 'REQUESTED', (r) => ['POST', '/rmas', { returnId: r.ret.id, authorizedBy: 'Kim' }]],
  ['record tracking', 'RMA_ISSUED', (r) => ['PUT', `/returns/${r.ret.id}`, { returnCarrier: 'UPS', returnTrackingNumber: '1Z9' }]],
  ['receive', 'RMA_ISSUED', (r) => ['POST', `/rmas/${r.ret.rmaNumber}/receive`, { receivedBy: 'Dana' }]],
  ['extend', 'RMA_ISSUED', (r) => ['POST', `/rmas/${r.ret.rmaNumber}/extend`, { days: 10 }]],
  ['cancel', 'RMA_ISSUED', (r) => ['POST', `/rmas/${r.ret.rmaNumber}/cancel`, { reason: 'Customer kept it' }]],
  ['delete', 'RMA_ISSUED', (r) => ['DELETE', `/returns/${r.ret.id}`]],
  ['inspect', 'RECEIVED', (r) => ['POST', '/inspections/quick', { returnId: r.ret.id, inspectedBy: 'Marcus', grade: 'C' }]],
  ['approve', 'INSPECTING', (r) => ['POST', '/refunds/full', { returnId: r.ret.id, approvedBy: 'Ines' }]],
  ['deny', 'INSPECTING', (r) => ['POST', '/refunds/deny', { returnId: r.ret.id, reason: 'Worn' }]],
  ['process', 'APPROVED', (r) => ['POST', `/refunds/${r.refund.refundId}/process`, { processedBy: 'Tom' }]],
  ['restock', 'REFUNDED', (r) => ['PUT', `/returns/${r.ret.id}`, { status: 'RESTOCKED' }]],
];

async function prepare(stage) {
  if (stage === null) return { ret: null };
  if (stage === 'REQUESTED') {
    const ret = await expectStatus(api.post('/returns', PRICEY), 201);
    assert.equal(ret.status, 'REQUESTED');
    return { ret };
  }
  return returnAt(api, stage);
}

/** What an action can change: its return and RMA as the service shows them, and the counts. */
async function picture(r) {
  const out = { stats: (await api.get('/returns/stats')).json, rmas: (await api.get('/rmas/stats')).json };
  if (r.ret) {
    out.ret = await api.get(`/returns/${r.ret.id}`);
    out.rma = await api.get(`/rmas/${r.ret.rmaNumber}`);
    out.ret = { status: out.ret.status, json: out.ret.json };
    out.rma = { status: out.rma.status, json: out.rma.json };
  }
  return out;
}

const acknowledged = [];

async function send(method, path, body) {
  return serviceRequest(service, method, path, { body });
}

test('every write or sync of each action failing in turn: an error answer, an intact database, then success',
  { ...ONLY_ON_SQLITE, timeout: 600_000 }, async (t) => {
    for (const [name, stage, request] of ACTIONS) {
      let n = 1;
      let refused = 0;
      // Returns are brought to the stage several at a time (no fault armed): concurrent writes
      // share one commit, which keeps the many preparations cheap.
      const ready = [];
      for (; n <= MAX_N; n += 1) {
        if (!ready.length) ready.push(...(await Promise.all(Array.from({ length: 12 }, () => prepare(stage)))));
        const r = ready.shift();
        const beforeFault = await picture(r);
        const [method, path, body] = request(r);
        const gen = arm(n);
        const res = await send(method, path, body);
        const hit = fired(gen);
        disarm();
        if (!hit) {
          assert.ok(res.status < 300, `${name} with no fault left: ${res.status} ${res.text}`);
          acknowledged.push({ name, res, ret: r.ret ?? res.json });
          break;
        }
        if (res.status < 300) {
          // The fault came after the commit (a checkpoint): the action happened and stays.
          acknowledged.push({ name, res, ret: r.ret ?? res.json });
        } else {
          assert.ok([500, 503].includes(res.status), `${name}, write/sync ${n} failing: ${res.status} ${res.text}`);
          assert.equal(typeof res.json?.error, 'string', `${name}, write/sync ${n}: ${res.text}`);
          assert.deepEqual(await picture(r), beforeFault, `${name}, write/sync ${n} failing changed something`);
          refused += 1;
        }
        assert.equal(integrityCheck(), 'ok', `${name}, write/sync ${n}`);
        if (res.status >= 300) {
          const again = await send(method, path, body);
          assert.ok(again.status < 300, `${name} after the fault (write/sync ${n}): ${again.status} ${again.text}`);
          acknowledged.push({ name, res: again, ret: r.ret ?? again.json });
        }
      }
      assert.ok(n > 1 && n <= MAX_N, `${name}: ${n - 1} writes and syncs`);
      t.diagnostic(`${name}: ${n - 1} writes and syncs, each failed once: ${refused} answered an error, `
        + `${n - 1 - refused} came after the commit and were acknowledged`);
    }
  });

test('a disk that keeps failing: every write answers an error and the service recovers when it heals',
  { ...ONLY_ON_SQLITE, timeout: 120_000 }, async () => {
    for (const n of [1, 2, 3]) {
      const r = await returnAt(api, 'RMA_ISSUED');
      arm(n, true);
      const first = await send('POST', `/rmas/${r.ret.rmaNumber}/receive`, { receivedBy: 'Dana' });
      const second = await send('POST', '/returns', NEW_RETURN);
      const read = await send('GET', `/returns/${r.ret.id}`);
      disarm();
      for (const res of [first, second]) {
        assert.ok([500, 503].includes(res.status), `write ${n} on: ${res.status} ${res.text}`);
        assert.equal(typeof res.json?.error, 'string');
      }
      assert.equal(read.status, 200, 'reads go on while writes fail');
      assert.equal(read.json.status, 'RMA_ISSUED');
      assert.equal(integrityCheck(), 'ok');
      const healed = await expectStatus(api.post(`/rmas/${r.ret.rmaNumber}/receive`, { receivedBy: 'Dana' }), 200);
      assert.equal(healed.status, 'USED');
      acknowledged.push({ name: 'receive', res: { json: healed }, ret: r.ret });
    }
  });

test('after the faults and a SIGKILL, the release service finds every acknowledged action',
  { ...ONLY_ON_SQLITE, timeout: 120_000 }, async () => {
    assert.ok(acknowledged.length > 20, 'the fault runs acknowledged their actions');
    await service.kill9();
    const plain = await startService({ dbPath: join(dir, 'returns.db'), args: ['--review-above', '900'] });
    try {
      const api2 = client(plain);
      for (const { name, res, ret } of acknowledged) {
        const now = await api2.get(`/returns/${ret.id}`);
        if (name === 'delete') {
          assert.equal(now.status, 404, `deleted return ${ret.id}`);
          continue;
        }
        assert.equal(now.status, 200, `${name}: return ${ret.id}`);
        if (res.json?.type && res.json.status) assert.equal(now.json.status, res.json.status, `${name}: return ${ret.id}`);
        if (res.json?.refundId) {
          const f = await expectStatus(api2.get(`/refunds/${res.json.refundId}`), 200);
          assert.equal(f.status, res.json.status, `${name}: refund ${res.json.refundId}`);
        }
        if (res.json?.inspectionId) await expectStatus(api2.get(`/inspections/${res.json.inspectionId}`), 200);
        if (res.json?.rmaNumber && res.json.expiresAt && !res.json.type) {
          const rma = await expectStatus(api2.get(`/rmas/${res.json.rmaNumber}`), 200);
          assert.equal(rma.status, res.json.status, `${name}: RMA ${res.json.rmaNumber}`);
          assert.equal(rma.expiresAt, res.json.expiresAt, `${name}: RMA ${res.json.rmaNumber}`);
        }
      }
      assert.equal(integrityCheck(), 'ok');
    } finally {
      await plain.stop();
      service = null;
    }
  });
