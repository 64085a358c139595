// The two-instance picture of make cluster (scripts/cluster --no-window): an instance killed
// with SIGKILL in the middle of a stream of writes through HAProxy loses no acknowledged action,
// and the other instance goes on answering; the database's primary killed and its synchronous
// standby promoted (scripts/cluster failover) likewise, after a few seconds of 503.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { localCertificate, REPO_DIR } from '../../e2e/lib/service.mjs';
import { client, NEW_RETURN } from './helpers.mjs';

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

/** The RMA numbers of returns whose order id is LIKE `pattern`, read on the server at `port`. */
function storedNumbers(dir, port, pattern) {
  const psql = spawnSync('bash', ['-c', `ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1`], { encoding: 'utf8' });
  const bin = psql.stdout.trim();
  const asPg = process.getuid() === 0 ? ['runuser', '-u', 'postgres', '--'] : [];
  const query = spawnSync(asPg[0] ?? `${bin}/psql`, [...asPg.slice(1), ...(asPg.length ? [`${bin}/psql`] : []),
    '-h', join(dir, 'run'), '-p', String(port), '-U', 'kestrix', '-d', 'kestrix', '-XAtqc',
    `SELECT rma_number FROM returns WHERE order_id LIKE '${pattern}'`], { encoding: 'utf8' });
  assert.equal(query.status, 0, query.stderr);
  return new Set(query.stdout.trim().split('\n'));
}

test('kill -9 of one instance under a stream of writes through HAProxy loses no acknowledged action', ONLY_ON_POSTGRES, async () => {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-cluster-'));
  let cluster;
  try {
    cluster = await startCluster(dir);
    const api = client({ baseUrl: `https://localhost:${cluster.front}/ravix`, ca: localCertificate().ca });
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
            ackTimes.push(Date.now());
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

    const stored = storedNumbers(dir, cluster.pgPort, 'ORD-W%');
    for (const number of acknowledged) assert.ok(stored.has(number), `${number} was acknowledged but is not stored`);
    assert.equal(new Set(acknowledged).size, acknowledged.length);
  } finally {
    await cluster?.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('scripts/cluster failover: the standby takes over, desks go on after a few seconds of 503, nothing acknowledged is lost', ONLY_ON_POSTGRES, async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-cluster-'));
  let cluster;
  try {
    cluster = await startCluster(dir);
    const api = client({ baseUrl: `https://localhost:${cluster.front}/ravix`, ca: localCertificate().ca });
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
    const stored = storedNumbers(dir, cluster.pgPort + 1, 'ORD-F%');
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
