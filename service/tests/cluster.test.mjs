// The two-instance picture of make cluster (scripts/cluster --no-window): an instance killed
// with SIGKILL in the middle of a stream of writes through HAProxy loses no acknowledged action,
// and the other instance goes on answering.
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

/** Starts scripts/cluster --no-window on free ports in a temporary folder; resolves once ready. */
async function startCluster(dir) {
  const [front, pg, a, b] = [await freePort(), await freePort(), await freePort(), await freePort()];
  const child = spawn(join(REPO_DIR, 'scripts', 'cluster'), ['--no-window'], {
    cwd: REPO_DIR,
    stdio: ['ignore', 'pipe', 'pipe'],
    env: {
      ...process.env,
      KESTRIX_CLUSTER_DIR: dir,
      KESTRIX_CLUSTER_PG_PORT: String(pg),
      KESTRIX_CLUSTER_INSTANCE_PORTS: `${a} ${b}`,
      KESTRIX_API_ORIGIN: `https://localhost:${front}`,
    },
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
    async stop() {
      child.kill('SIGTERM');
      return exited;
    },
  };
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

    const psql = spawnSync('bash', ['-c', `ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1`], { encoding: 'utf8' });
    const bin = psql.stdout.trim();
    const asPg = process.getuid() === 0 ? ['runuser', '-u', 'postgres', '--'] : [];
    const query = spawnSync(asPg[0] ?? `${bin}/psql`, [...asPg.slice(1), ...(asPg.length ? [`${bin}/psql`] : []),
      '-h', join(dir, 'run'), '-p', String(cluster.pgPort), '-U', 'kestrix', '-d', 'kestrix', '-XAtqc',
      "SELECT rma_number FROM returns WHERE order_id LIKE 'ORD-W%'"], { encoding: 'utf8' });
    assert.equal(query.status, 0, query.stderr);
    const stored = new Set(query.stdout.trim().split('\n'));
    for (const number of acknowledged) assert.ok(stored.has(number), `${number} was acknowledged but is not stored`);
    assert.equal(new Set(acknowledged).size, acknowledged.length);
  } finally {
    await cluster?.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});
