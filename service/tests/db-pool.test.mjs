// One desk cannot starve the database: an instance holds at most --db-connections connections
// to the PostgreSQL server, streamed lists take at most half of them (and only while they are
// read from it), and a request that finds none free is told so (503) instead of waiting past
// its deadline.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { binDir, PG_USER, sharedPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { databaseOf, fillReceived } from './bulk-fill.mjs';
import { heldRequest } from './held-request.mjs';
import { client, expectStatus, NEW_RETURN, startService } from './helpers.mjs';

const ONLY_ON_POSTGRES = { skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass' };

// Enough RMAs that a streamed list outgrows the socket buffers: a client that does not read
// leaves most of it waiting in the service.
const RMAS = 40_000;
const CONNECTIONS_BUSY = 'Every database connection of this service is in use; try again shortly';
const TOO_BUSY = 'The service is too busy to answer; try again shortly';

/** The connections the service holds to its database now, as the server counts them. */
function held(pg, db) {
  return Number(
    pg.psql(db, `SELECT count(*) FROM pg_stat_activity WHERE application_name = 'kestrix-service' AND datname = current_database()`),
  );
}

/** The service's connections that are in a query or a transaction now. */
function busyConnections(pg, db) {
  return Number(
    pg.psql(
      db,
      `SELECT count(*) FROM pg_stat_activity
       WHERE application_name = 'kestrix-service' AND datname = current_database() AND state <> 'idle'`,
    ),
  );
}

/** Holds an exclusive lock on `table` for `seconds` from a psql of its own; resolves when it ends. */
function lockFor(pg, db, table, seconds) {
  const psql = spawn(join(binDir(), 'psql'), ['-h', pg.socketDir, '-p', String(pg.port), '-U', PG_USER, '-d', db, '-XAtq',
    '-c', `BEGIN; LOCK TABLE ${table} IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(${seconds}); COMMIT;`], { stdio: 'ignore' });
  return new Promise((resolve) => psql.on('exit', resolve));
}

async function until(condition) {
  for (let i = 0; i < 100; i++) {
    if (condition()) return;
    await sleep(50);
  }
  assert.fail('the condition never came true');
}


test('a flood of streamed lists from one client stays within the pool; another desk is answered meanwhile', ONLY_ON_POSTGRES, async (t) => {
  const pg = await sharedPostgres();
  const url = pg.createDatabase();
  const db = databaseOf(url);
  const POOL = 4;
  const service = await startService({ db: url, args: ['--db-connections', String(POOL)] });
  try {
    const api = client(service);
    await fillReceived(service, RMAS);
    // The other desk's figures before the flood, for comparison in the log.
    const quiet = [];
    for (let i = 0; i < 5; i++) {
      const started = performance.now();
      await expectStatus(api.get('/returns/stats'), 200);
      quiet.push(performance.now() - started);
    }

    const streams = Array.from({ length: 24 }, (_, i) =>
      heldRequest(service, i % 3 === 0 ? '/returns/awaiting-inspection' : '/rmas'),
    );
    let most = 0;
    const during = [];
    // While the streams wait on their client: count the connections, and let the other desk
    // read and act.
    for (let round = 0; round < 8; round++) {
      most = Math.max(most, held(pg, db));
      let started = performance.now();
      const stats = await expectStatus(api.get('/returns/stats'), 200);
      during.push(performance.now() - started);
      assert.ok(stats.totalReturns >= RMAS);
      started = performance.now();
      await expectStatus(api.post('/returns', NEW_RETURN), 201);
      during.push(performance.now() - started);
      started = performance.now();
      await expectStatus(api.get('/returns?limit=5'), 200);
      during.push(performance.now() - started);
      await expectStatus(api.get('/health'), 200);
      most = Math.max(most, held(pg, db));
      await sleep(150);
    }
    assert.ok(most <= POOL, `the service held ${most} connections with a pool of ${POOL}`);
    // Every stream has either begun or been told to come back.
    const heads = await Promise.all(streams.map((s) => s.head));
    assert.ok(heads.every((h) => h === 200 || h === 503), `heads ${heads}`);
    assert.ok(heads.filter((h) => h === 200).length >= POOL / 2, `heads ${heads}`);
    // Their lists read, the streams wait on their client alone: no connection stays busy for them.
    let busy;
    for (let i = 0; i < 100 && busy !== 0; i++) {
      if (i > 0) await sleep(100);
      busy = busyConnections(pg, db);
    }
    assert.equal(busy, 0, 'connections stay busy for unread streams');

    for (const s of streams) s.release();
    const answers = await Promise.all(streams.map((s) => s.answered));
    let whole = 0;
    for (const a of answers) {
      if (a.status === 200) {
        const list = JSON.parse(a.text);
        assert.ok(Array.isArray(list) && list.length >= RMAS, 'a streamed answer is whole');
        whole++;
      } else {
        assert.equal(a.status, 503, a.text);
        assert.equal(JSON.parse(a.text).error, TOO_BUSY);
      }
    }
    assert.ok(whole >= POOL / 2, `${whole} streams answered whole`);
    assert.ok(held(pg, db) <= POOL);
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)].toFixed(1);
    t.diagnostic(
      `connections held at most ${most} of ${POOL}; other desk's requests: median ${median(quiet)} ms quiet, ` +
        `median ${median(during)} ms and worst ${Math.max(...during).toFixed(1)} ms under ${streams.length} held streams; ` +
        `${whole} streams answered whole, ${answers.length - whole} told to come back`,
    );
  } finally {
    await service.stop();
  }
});

test('a request that finds every connection in use is answered 503 after a short wait, and served once one is free', ONLY_ON_POSTGRES, async () => {
  const pg = await sharedPostgres();
  const url = pg.createDatabase();
  const db = databaseOf(url);
  const service = await startService({ db: url, args: ['--db-connections', '1'] });
  try {
    const api = client(service);
    // Another client locks the refunds for a while: the export's read waits on the lock (up to
    // the statement time-out) while it holds the only connection. The RMA figures need no refund.
    const locker = lockFor(pg, db, 'refunds', 4);
    await until(() => Number(pg.psql(db, `SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation
                                            WHERE c.relname = 'refunds' AND l.mode = 'AccessExclusiveLock' AND l.granted`)) === 1);
    const EXPORT = '/refunds/export?from=2026-01-01&to=2026-01-31';
    const stream = heldRequest(service, EXPORT);
    let busy;
    for (let i = 0; i < 50 && !busy; i++) {
      const res = await api.get('/rmas/stats');
      if (res.status === 503) busy = res;
      else await sleep(50);
    }
    assert.ok(busy, 'a request waited for the held connection and was refused');
    assert.equal(busy.json.error, CONNECTIONS_BUSY);
    assert.equal(held(pg, db), 1);
    stream.release();
    await stream.answered;
    await locker;
    await expectStatus(api.get(EXPORT), 200);
    await expectStatus(api.get('/rmas/stats'), 200);
    await expectStatus(api.get('/returns/stats'), 200);
  } finally {
    await service.stop();
  }
});
