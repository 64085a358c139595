// One desk cannot starve the database: an instance holds at most --db-connections connections
// to the PostgreSQL server, streamed lists take at most half of them, and a request that finds
// none free is told so (503) instead of waiting past its deadline.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { sharedPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { client, expectStatus, NEW_RETURN, startService } from './helpers.mjs';

const ONLY_ON_POSTGRES = { skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass' };

// Enough RMAs that a streamed list outgrows the socket buffers and the service's own pieces in
// flight: a client that does not read then keeps its writer (and its connection) busy.
const RMAS = 40_000;
const CONNECTIONS_BUSY = 'Every database connection of this service is in use; try again shortly';
const TOO_BUSY = 'The service is too busy to answer; try again shortly';

/** Fills a new database's tables straight through SQL: received returns with used RMAs. */
function fill(pg, db, count) {
  pg.psql(
    db,
    `INSERT INTO returns(rma_number, status, type, reason, original_price, customer_name, created_at, updated_at, received_at)
     SELECT 'RMA-1999-' || lpad(g::text, 7, '0'), 'RECEIVED', 'CUSTOMER_RETURN', 'DEFECTIVE', 1000,
            'Bulk customer ' || g, 946684800000 + g, 946684800000 + g, 946684800000 + g
     FROM generate_series(1, ${count}) g;
     INSERT INTO rmas(return_id, rma_number, status, authorized_at, authorized_by, expires_at, return_instructions)
     SELECT id, rma_number, 'USED', created_at, 'system', created_at + 2592000000, repeat('Pack it well. ', 20)
     FROM returns WHERE rma_number LIKE 'RMA-1999-%';`,
  );
}

/** The connections the service holds to its database now, as the server counts them. */
function held(pg, db) {
  return Number(
    pg.psql(db, `SELECT count(*) FROM pg_stat_activity WHERE application_name = 'kestrix-service' AND datname = current_database()`),
  );
}

/**
 * A GET whose answer is not read until `release()`: the service's writer waits on it. `head`
 * resolves with the status once the answer has begun; `answered` with {status, text} once the
 * whole answer has been read (or the connection broke).
 */
function heldRequest(service, path) {
  const url = new URL(service.baseUrl + path);
  let release;
  let began;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  const head = new Promise((resolve) => {
    began = resolve;
  });
  const answered = new Promise((resolve) => {
    const req = request({ hostname: url.hostname, port: url.port, path: url.pathname, agent: false }, (res) => {
      began(res.statusCode);
      res.pause();
      const chunks = [];
      released.then(() => {
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, text: Buffer.concat(chunks).toString('utf8') }));
        res.on('error', () => resolve({ status: res.statusCode, text: null }));
        res.resume();
      });
    });
    req.on('error', (e) => {
      began(0);
      resolve({ status: 0, text: String(e) });
    });
    req.end();
  });
  return { release, head, answered };
}

function databaseOf(url) {
  return new URL(url).pathname.slice(1);
}

test('a flood of streamed lists from one client stays within the pool; another desk is answered meanwhile', ONLY_ON_POSTGRES, async (t) => {
  const pg = await sharedPostgres();
  const url = pg.createDatabase();
  const db = databaseOf(url);
  const POOL = 4;
  const service = await startService({ db: url, args: ['--db-connections', String(POOL)] });
  try {
    const api = client(service);
    fill(pg, db, RMAS);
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
    // The streams really were waiting on the database's side too, not answered already.
    assert.ok(most >= POOL / 2, `only ${most} connections held while streams waited`);
    // While the writers still wait on their client, every other stream has been told to come
    // back: none is left waiting for a writer past its short wait.
    const heads = await Promise.all(streams.map((s) => s.head));
    assert.ok(heads.filter((h) => h === 200).length <= POOL / 2, `heads ${heads}`);
    assert.ok(heads.every((h) => h === 200 || h === 503), `heads ${heads}`);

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
    fill(pg, db, RMAS);
    // The one streamed list may hold the only connection; its client does not read.
    const stream = heldRequest(service, '/rmas');
    let busy;
    for (let i = 0; i < 50 && !busy; i++) {
      const res = await api.get('/returns/stats');
      if (res.status === 503) busy = res;
      else await sleep(50);
    }
    assert.ok(busy, 'a request waited for the held connection and was refused');
    assert.equal(busy.json.error, CONNECTIONS_BUSY);
    assert.equal(held(pg, db), 1);
    stream.release();
    const answer = await stream.answered;
    assert.equal(answer.status, 200);
    assert.equal(JSON.parse(answer.text).length, RMAS);
    await expectStatus(api.get('/returns/stats'), 200);
  } finally {
    await service.stop();
  }
});
