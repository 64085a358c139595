// A streamed list is read from the database at the database's pace and waits for its client in
// a bounded buffer: a desk that reads slowly, or not at all, holds no snapshot and no database
// connection. On SQLite a held snapshot stops checkpoints, and the write-ahead log then grows
// with every write until the disk is full; on PostgreSQL it holds a connection idle in its
// transaction.
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { test } from 'node:test';
import { sharedPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { databaseOf, fillReceived } from './bulk-fill.mjs';
import { heldRequest, slowRequest } from './held-request.mjs';
import { client, expectStatus, NEW_RETURN, startService } from './helpers.mjs';

const RETURNS = 20_000;
const MB = 1024 * 1024;
// The log's size is bounded by the automatic checkpoint (about 4 MB) and cut back to 8 MiB
// after one: a held snapshot lets it grow by tens of MB a second.
const WAL_BOUND_DURING = 24 * MB;
const WAL_BOUND_AFTER = 9 * MB;
const WRITE_SECONDS = 3;
const TOO_BUSY = 'The service is too busy to answer; try again shortly';
const ONLY_ON_SQLITE = { skip: TEST_STORE !== 'sqlite' && 'the write-ahead log is SQLite\'s' };

function walSize(service) {
  try {
    return statSync(`${service.dbPath}-wal`).size;
  } catch {
    return 0;
  }
}

/** Four desks creating returns for `seconds`; every write must succeed. Answers the count. */
async function writeFor(api, seconds, onTick = () => {}) {
  const until = performance.now() + seconds * 1000;
  let written = 0;
  const desk = async () => {
    while (performance.now() < until) {
      await expectStatus(api.post('/returns', NEW_RETURN), 201);
      written++;
      onTick();
    }
  };
  await Promise.all([desk(), desk(), desk(), desk()]);
  return written;
}

test('a slow reader of a long list leaves the write-ahead log small while writes go on', ONLY_ON_SQLITE, async (t) => {
  // Writes that wait for no flush: as many as the log can take.
  const service = await startService({ args: ['--sync', 'normal'] });
  try {
    const api = client(service);
    await fillReceived(service, RETURNS);
    let largest = 0;
    const watch = () => {
      largest = Math.max(largest, walSize(service));
    };
    const alone = await writeFor(api, WRITE_SECONDS, watch);
    const walAlone = largest;

    // About 8 KB a second: at that pace the list would take many minutes to read.
    const reader = slowRequest(service, '/rmas', 8 * 1024);
    assert.equal(await reader.head, 200);
    largest = 0;
    const withReader = await writeFor(api, WRITE_SECONDS, watch);
    const walWithReader = largest;
    assert.ok(reader.received() > 0 && reader.first().startsWith('[{'), 'the reader is being answered');
    assert.ok(walWithReader <= WAL_BOUND_DURING, `the log reached ${(walWithReader / MB).toFixed(1)} MB beside a slow reader`);
    reader.drop();

    // Once writers checkpoint again, the log is back to its small size.
    await writeFor(api, 1);
    const walAfter = walSize(service);
    assert.ok(walAfter <= WAL_BOUND_AFTER, `the log stayed at ${(walAfter / MB).toFixed(1)} MB after the reader left`);
    t.diagnostic(
      `${WRITE_SECONDS} s of writes: ${alone} writes, log at most ${(walAlone / MB).toFixed(1)} MB alone; ` +
        `${withReader} writes, log at most ${(walWithReader / MB).toFixed(1)} MB beside a reader at 8 KB/s; ` +
        `${(walAfter / MB).toFixed(1)} MB after`,
    );
  } finally {
    await service.stop();
  }
});

test('two unread streams leave other desks their lists, and hold no database connection', async () => {
  // One streamed list written at a time: an unread one that held its writer would keep every
  // other desk's list waiting for it.
  const service = await startService({ args: ['--db-connections', '2'] });
  try {
    const api = client(service);
    await fillReceived(service, RETURNS);
    const whole = (await expectStatus(api.get('/rmas'), 200)).length;
    assert.ok(whole > 1000, `${whole} RMAs`);
    const unread = [heldRequest(service, '/rmas'), heldRequest(service, '/rmas')];
    assert.deepEqual(await Promise.all(unread.map((s) => s.head)), [200, 200]);
    for (const path of ['/rmas', '/returns/awaiting-inspection', '/rmas']) await expectStatus(api.get(path), 200);
    if (TEST_STORE === 'postgresql') {
      const pg = await sharedPostgres();
      const busy = pg.psql(
        databaseOf(service.db),
        `SELECT count(*) FROM pg_stat_activity
         WHERE application_name = 'kestrix-service' AND datname = current_database() AND state <> 'idle'`,
      );
      assert.equal(Number(busy), 0, 'a connection stays busy for an unread stream');
    }
    // Read at last, each is whole.
    for (const s of unread) s.release();
    for (const answer of await Promise.all(unread.map((s) => s.answered))) {
      assert.equal(answer.status, 200);
      assert.equal(JSON.parse(answer.text).length, whole);
    }
  } finally {
    await service.stop();
  }
});

test('a list past the bound on waiting bytes is answered 503, and the lists within it are served', async () => {
  const service = await startService({ args: ['--stream-buffer-mib', '1'] });
  try {
    const api = client(service);
    // Lists of about 1.3 MB once compressed: more than the service may hold.
    await fillReceived(service, RETURNS, { noisy: true });
    for (let i = 0; i < 2; i++) {
      const refused = await api.get('/rmas');
      assert.equal(refused.status, 503, refused.text);
      assert.deepEqual(refused.json, { error: TOO_BUSY });
      // What the refused list held was let go: a shorter one fits.
      const queue = await expectStatus(api.get('/returns/awaiting-inspection?limit=1000'), 200);
      assert.equal(queue.length, 1000);
    }
  } finally {
    await service.stop();
  }
});
