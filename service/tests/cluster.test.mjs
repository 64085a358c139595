// The two-instance picture of make cluster (scripts/cluster --no-window). Through HAProxy only
// desks get in, each recorded under its name and its own address (the test's desk calls from
// 127.0.0.2, which HAProxy's own connections never use), and the figures are not served. An
// instance killed with SIGKILL in the middle of a stream of writes loses no acknowledged
// action, and the other instance goes on answering; the database's primary killed and its
// synchronous standby promoted (scripts/cluster failover) likewise, after a few seconds of 503.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { localCertificate, REPO_DIR } from '../../e2e/lib/service.mjs';
import { client, NEW_RETURN } from './helpers.mjs';

const DESK_ADDRESS = '127.0.0.2';

const ONLY_ON_POSTGRES = { skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass' };

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/** A free port whose next one is free too (the standby's). */
async function freePortPair() {
  for (;;) {
    const port = await freePort();
    const free = await new Promise((resolve) => {
      const server = net.createServer().once('error', () => resolve(false)).listen(port + 1, '127.0.0.1', () => server.close(() => resolve(true)));
    });
    if (free) return port;
  }
}

/** Starts scripts/cluster --no-window on free ports in a temporary folder; resolves once ready. */
async function startCluster(dir) {
  const [front, pg, a, b] = [await freePort(), await freePortPair(), await freePort(), await freePort()];
  const env = {
    ...process.env,
    KESTRIX_CLUSTER_DIR: dir,
    KESTRIX_CLUSTER_PG_PORT: String(pg),
    KESTRIX_CLUSTER_INSTANCE_PORTS: `${a} ${b}`,
    KESTRIX_API_ORIGIN: `https://localhost:${front}`,
  };
  const child = spawn(join(REPO_DIR, 'scripts', 'cluster'), ['--no-window'], {
    cwd: REPO_DIR,
    stdio: ['ignore', 'pipe', 'pipe'],
    env,
  });
  let output = '';
  child.stderr.on('data', (c) => (output += c));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  await new Promise((resolve, reject) => {
    child.stdout.on('data', (c) => {
      output += c;
      if (output.includes('cluster ready')) resolve();
    });
    exited.then((code) => reject(new Error(`scripts/cluster exited (${code}):\n${output}`)));
  });
  return {
    front,
    pgPort: pg,
    output: () => output,
    pid: (name) => Number(readFileSync(join(dir, `${name}.pid`), 'utf8')),
    /** Runs `scripts/cluster COMMAND` beside the running cluster. */
    command(...args) {
      return new Promise((resolve) => {
        const run = spawn(join(REPO_DIR, 'scripts', 'cluster'), args, { cwd: REPO_DIR, env, stdio: ['ignore', 'pipe', 'pipe'] });
        let said = '';
        run.stdout.on('data', (c) => (said += c));
        run.stderr.on('data', (c) => (said += c));
        run.on('exit', (code) => resolve({ code, said }));
      });
    },
    async stop() {
      child.kill('SIGTERM');
      return exited;
    },
  };
}

/** The desk certificate "desk-cluster" from the desk CA that scripts/cluster gives the instances (in its folder's tls/). */
function clusterDesk(clusterDir) {
  const tlsDir = join(clusterDir, 'tls');
  execFileSync(join(REPO_DIR, 'scripts', 'make-desk-cert'), ['desk-cluster'], {
    cwd: REPO_DIR, stdio: 'ignore', env: { ...process.env, KESTRIX_TLS_DIR: tlsDir },
  });
  const file = (ext) => readFileSync(join(tlsDir, 'desks', `desk-cluster.${ext}`), 'utf8');
  return { cert: file('pem'), key: file('key') };
}

/** Rows of a query on the cluster's database, one text per row. */
function psqlRows(dir, pgPort, sql) {
  const bin = spawnSync('bash', ['-c', 'ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1'], { encoding: 'utf8' }).stdout.trim();
  const asPg = process.getuid() === 0 ? ['runuser', '-u', 'postgres', '--'] : [];
  const query = spawnSync(asPg[0] ?? `${bin}/psql`, [...asPg.slice(1), ...(asPg.length ? [`${bin}/psql`] : []),
    '-h', join(dir, 'run'), '-p', String(pgPort), '-U', 'kestrix', '-d', 'kestrix', '-XAtqc', sql], { encoding: 'utf8' });
  assert.equal(query.status, 0, query.stderr);
  return query.stdout.trim().split('\n').filter(Boolean);
}

let dir;
let cluster;
let desk;
let front;

before(async () => {
  if (TEST_STORE !== 'postgresql') return;
  dir = mkdtempSync(join(tmpdir(), 'kestrix-cluster-'));
  desk = clusterDesk(dir);
  cluster = await startCluster(dir);
  front = { baseUrl: `https://localhost:${cluster.front}/ravix`, ca: localCertificate().ca, desk };
});

after(async () => {
  await cluster?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test('through HAProxy only desks get in, each under its name and its own address, and the figures are not served', ONLY_ON_POSTGRES, async () => {
  // No desk certificate: the handshake ends, so there is no HTTP answer at all.
  await assert.rejects(client(front).get('/health', undefined, { desk: null }));

  const api = client(front);
  const at = { localAddress: DESK_ADDRESS };
  const made = [];
  for (let i = 0; i < 6; i++) {
    const res = await api.post('/returns', { ...NEW_RETURN, orderId: `ORD-EDGE-${i}` }, at);
    assert.equal(res.status, 201, res.text);
    made.push(res.json.rmaNumber);
  }
  const recorded = psqlRows(dir, cluster.pgPort,
    "SELECT desk || ' ' || address || ' ' || (desk_issuer IS NOT NULL) FROM audit WHERE records LIKE '%RMA-%' AND action = 'return.create' " +
      "AND body LIKE '%ORD-EDGE-%' ORDER BY id");
  assert.deepEqual(recorded, made.map(() => `desk-cluster ${DESK_ADDRESS} true`));

  // Round robin over two instances that are both up: each served some of the desk's requests,
  // and logged them under the desk's address.
  for (const n of [1, 2]) {
    const lines = readFileSync(join(dir, `instance-${n}.log`), 'utf8').split('\n').filter((l) => l.startsWith('{'));
    const served = lines.map((l) => JSON.parse(l)).filter((e) => e.msg === 'request' && e.route === '/ravix/returns');
    assert.ok(served.length > 0, `instance ${n} served none of the desk's requests`);
    for (const e of served) assert.deepEqual([e.desk, e.peer], ['desk-cluster', DESK_ADDRESS]);
  }

  const metrics = await api.get('/metrics', undefined, at);
  assert.equal(metrics.status, 404);
  assert.deepEqual(metrics.json, { error: 'No such endpoint' });
});

test('kill -9 of one instance under a stream of writes through HAProxy loses no acknowledged action', ONLY_ON_POSTGRES, async () => {
  const api = client(front);
  const acknowledged = [];
  let failures = 0;
  let killed = false;
  let afterKill = 0;
  const writer = async (w) => {
    for (let i = 0; i < 60; i++) {
      if (w === 0 && i === 15) {
        process.kill(cluster.pid('instance-1'), 'SIGKILL');
        killed = true;
      }
      try {
        const res = await api.post('/returns', { ...NEW_RETURN, orderId: `ORD-W${w}-${i}` });
        if (res.status === 201) {
          acknowledged.push(res.json.rmaNumber);
          if (killed) afterKill++;
        } else {
          failures++;
        }
      } catch {
        // A connection cut by the kill: not acknowledged, so nothing is promised about it.
        failures++;
      }
    }
  };
  await Promise.all([0, 1, 2, 3].map(writer));

  assert.ok(afterKill >= 100, `the surviving instance acknowledged only ${afterKill} writes after the kill`);
  assert.ok(failures <= 8, `${failures} writes failed around the kill`);
  const health = await api.get('/health');
  assert.equal(health.status, 200);

  const stored = new Set(psqlRows(dir, cluster.pgPort, "SELECT rma_number FROM returns WHERE order_id LIKE 'ORD-W%'"));
  for (const number of acknowledged) assert.ok(stored.has(number), `${number} was acknowledged but is not stored`);
  assert.equal(new Set(acknowledged).size, acknowledged.length);
});

test('scripts/cluster failover: the standby takes over, desks go on after a few seconds of 503, nothing acknowledged is lost', ONLY_ON_POSTGRES, async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-cluster-'));
  let cluster;
  try {
    const failoverDesk = clusterDesk(dir);
    cluster = await startCluster(dir);
    const api = client({ baseUrl: `https://localhost:${cluster.front}/ravix`, ca: localCertificate().ca, desk: failoverDesk });
    const acknowledged = [];
    const statuses = {};
    let switched;
    let failedOver;
    const writesAfter = [];
    const ackTimes = [];
    const writer = async (w) => {
      let afterSwitch = 0;
      for (let i = 0; afterSwitch < 15 && i < 2000; i++) {
        if (w === 0 && i === 10) {
          switched = Date.now();
          // The script says when it killed the primary and when the standby took writes.
          failedOver = cluster.command('failover').then((r) => {
            const [, killedAt, promotedAt] = /killed at (\d+), standby promoted and writable at (\d+)/.exec(r.said) ?? [];
            return { ...r, killedAt: Number(killedAt), promotedAt: Number(promotedAt) };
          });
        }
        const sentAt = Date.now();
        try {
          const res = await api.post('/returns', { ...NEW_RETURN, orderId: `ORD-F${w}-${i}` });
          statuses[res.status] = (statuses[res.status] ?? 0) + 1;
          if (res.status === 201) {
            acknowledged.push(res.json.rmaNumber);
            ackTimes.push(Date.now());
            if (switched && sentAt > switched) {
              afterSwitch++;
              writesAfter.push({ sentAt, answeredAt: Date.now() });
            }
          } else {
            assert.equal(res.status, 503, res.text);
            await new Promise((r) => setTimeout(r, 100));
          }
        } catch {
          // A connection cut while its commit's outcome was unknown: nothing is promised.
          statuses.cut = (statuses.cut ?? 0) + 1;
        }
      }
    };
    await Promise.all([0, 1, 2, 3].map(writer));
    const done = await failedOver;
    assert.equal(done.code, 0, done.said);
    assert.equal((await api.get('/health')).status, 200);
    // Read on the new primary, the standby's server.
    const stored = new Set(psqlRows(dir, cluster.pgPort + 1, "SELECT rma_number FROM returns WHERE order_id LIKE 'ORD-F%'"));
    for (const number of acknowledged) assert.ok(stored.has(number), `${number} was acknowledged but is not on the new primary`);
    assert.equal(new Set(acknowledged).size, acknowledged.length);
    // Backends of the killed primary live on for a moment, and a commit the standby received
    // through them is acknowledged: the switch is measured to the first write sent once the
    // standby took writes, and by the longest wait between two acknowledgements.
    const firstOnNew = Math.min(...writesAfter.filter((w) => w.sentAt >= done.promotedAt).map((w) => w.answeredAt));
    const sorted = [...ackTimes].sort((a, b) => a - b);
    const longestGap = Math.max(...sorted.slice(1).map((at, i) => at - sorted[i]));
    t.diagnostic(`standby promoted and writable ${done.promotedAt - done.killedAt} ms after the primary's kill; the first write `
      + `sent after that acknowledged ${firstOnNew - done.killedAt} ms after the kill; longest time without an acknowledged `
      + `write ${longestGap} ms; answers ${JSON.stringify(statuses)}`);

    // The old primary becomes the new one's standby with one command.
    const rebuilt = await cluster.command('rebuild-standby');
    assert.equal(rebuilt.code, 0, rebuilt.said);
    assert.equal((await api.post('/returns', { ...NEW_RETURN, orderId: 'ORD-F-rebuilt' })).status, 201);
  } finally {
    await cluster?.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});
