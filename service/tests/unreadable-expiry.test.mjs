// An ACTIVE RMA whose expiry the service did not write (text where the time belongs, put there
// by hand in the SQLite file) is a database failure for the requests that meet it: logged and
// answered 500, never an endless round of expiry work that leaves the service unable to answer.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { sharedPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { NEW_RETURN, client, expectStatus, logEntries, startService } from './helpers.mjs';

// PostgreSQL's bigint column refuses such a value: the fault can only be planted in SQLite.
const ONLY_ON_SQLITE = { skip: TEST_STORE !== 'sqlite' && 'PostgreSQL refuses text in a bigint column' };
const DATABASE_FAILURE = { error: 'The service could not complete the request (database failure)' };

const sqlite = (path, sql) => execFileSync('sqlite3', [path, sql], { encoding: 'utf8' }).trim();

// On the code before the fix the first request below never ends: the test's own bound ends it.
test('an unreadable expiry is a logged database failure, and the service keeps answering',
  { ...ONLY_ON_SQLITE, timeout: 120_000 }, async () => {
    const service = await startService();
    try {
      const api = client(service);
      const ret = await expectStatus(api.post('/returns', NEW_RETURN), 201);
      const expiresAt = sqlite(service.dbPath, `SELECT expires_at FROM rmas WHERE rma_number = '${ret.rmaNumber}'`);
      sqlite(service.dbPath, `UPDATE rmas SET expires_at = 'next week' WHERE rma_number = '${ret.rmaNumber}'`);
      assert.equal(sqlite(service.dbPath, `SELECT typeof(expires_at) FROM rmas WHERE rma_number = '${ret.rmaNumber}'`), 'text');

      for (const path of ['/rmas', `/returns/${ret.id}`, '/returns/stats', '/health']) {
        const res = await api.get(path);
        assert.equal(res.status, 500, `${path}: ${res.text}`);
        assert.deepEqual(res.json, DATABASE_FAILURE, path);
      }
      // An action that needs no expiry work goes ahead.
      await expectStatus(api.post('/returns', { ...NEW_RETURN, orderId: 'ORD-AFTER' }), 201);
      const failures = logEntries(service).filter((e) => e.msg === 'database failure');
      assert.ok(failures.length >= 4, JSON.stringify(failures));
      assert.match(failures[0].error, /unexpected value in a number column/);

      // Mended by hand, every request is answered again.
      sqlite(service.dbPath, `UPDATE rmas SET expires_at = ${expiresAt} WHERE rma_number = '${ret.rmaNumber}'`);
      assert.equal((await expectStatus(api.get(`/rmas/${ret.rmaNumber}`), 200)).status, 'ACTIVE');
      await expectStatus(api.get('/health'), 200);
    } finally {
      await service.stop();
    }
  });

test('an RMA whose expiry lies in the past is expired, and the request that found it answered', async () => {
  const service = await startService();
  try {
    const api = client(service);
    const ret = await expectStatus(api.post('/returns', NEW_RETURN), 201);
    if (service.store === 'sqlite') sqlite(service.dbPath, `UPDATE rmas SET expires_at = 1000 WHERE rma_number = '${ret.rmaNumber}'`);
    else (await sharedPostgres()).psql(service.db.slice(service.db.lastIndexOf('/') + 1),
      `UPDATE rmas SET expires_at = 1000 WHERE rma_number = '${ret.rmaNumber}'`);
    assert.equal((await expectStatus(api.get(`/rmas/${ret.rmaNumber}`), 200)).status, 'EXPIRED');
  } finally {
    await service.stop();
  }
});
