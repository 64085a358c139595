// The two work queues answer their whole backlog, however long, unless a limit is asked for:
// the desk heads each queue with its length, and that must match the dashboard's count.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { BUILD_DIR } from '../../e2e/lib/service.mjs';
import { client, expectStatus, startService } from './helpers.mjs';

// About a tenth of the loaded returns wait in each queue: well over the old cut-off of 100.
const LOADED = 2500;

const live = {};
before(async () => {
  live.dir = mkdtempSync(join(tmpdir(), 'kestrix-queues-'));
  const dbPath = join(live.dir, 'returns.db');
  execFileSync(join(BUILD_DIR, 'service', 'kestrix-bulk-load'), [`sqlite:${dbPath}`, String(LOADED)], { stdio: 'ignore' });
  live.service = await startService({ dbPath });
  live.api = client(live.service);
});
after(async () => {
  await live.service?.stop();
  rmSync(live.dir, { recursive: true, force: true });
});

const QUEUES = [
  { path: '/returns/awaiting-inspection', status: 'RECEIVED' },
  { path: '/returns/awaiting-refund', status: 'INSPECTING' },
];

for (const { path, status } of QUEUES) {
  test(`${path} answers the whole backlog, oldest receipt first`, async () => {
    const stats = await expectStatus(live.api.get('/returns/stats'), 200);
    const expected = stats.byStatus[status];
    assert.ok(expected > 100, `the fixture should put more than 100 returns in ${status}, has ${expected}`);

    const queue = await expectStatus(live.api.get(path), 200);
    assert.equal(queue.length, expected);
    assert.ok(queue.every((r) => r.status === status));
    assert.equal(new Set(queue.map((r) => r.id)).size, queue.length);
    for (let i = 1; i < queue.length; i++) {
      const [a, b] = [queue[i - 1], queue[i]];
      assert.ok(a.receivedAt < b.receivedAt || (a.receivedAt === b.receivedAt && a.id < b.id), `order broken at ${i}`);
    }
  });

  test(`${path} still honours a limit and refuses one out of range`, async () => {
    const whole = await expectStatus(live.api.get(path), 200);
    for (const limit of [1, 6, 100]) {
      const part = await expectStatus(live.api.get(`${path}?limit=${limit}`), 200);
      assert.deepEqual(part.map((r) => r.id), whole.slice(0, limit).map((r) => r.id), `limit=${limit}`);
    }
    for (const limit of ['0', '1001', '-5', 'all']) {
      const res = await live.api.get(`${path}?limit=${limit}`);
      assert.equal(res.status, 400, `limit=${limit}`);
      assert.equal(res.json.error, 'limit must be a whole number from 1 to 1000');
    }
  });
}
