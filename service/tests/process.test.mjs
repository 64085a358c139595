// The service as a process: command line, HTTPS, shutdown, durability, demo data.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { client, expectStatus, returnAt, startService, NEW_RETURN } from './helpers.mjs';

const run = (args, env = {}) => spawnSync(SERVICE_BINARY, args, { encoding: 'utf8', timeout: 30000, env: { ...process.env, ...env } });

test('--help and --version answer and exit 0', () => {
  const help = run(['--help']);
  assert.equal(help.status, 0);
  for (const option of ['--listen', '--db', '--tls-cert', '--tls-key', '--plain-http', '--allow-origin', '--seed-demo', '--rma-days', '--review-above', '--sync', '--client-ca', '--client-crl', '--import-from', '--config'])
    assert.ok(help.stdout.includes(option), option);
  const version = run(['--version']);
  assert.equal(version.status, 0);
  assert.equal(version.stdout.trim(), 'kestrix-service 1.0.0');
});

test('a command line that cannot work is refused with the reason', async (t) => {
  const cases = [
    [['--listen', '0.0.0.0:0', '--plain-http'], /--plain-http is allowed only on a loopback address/],
    [['--listen', '127.0.0.1:0'], /give --tls-cert PEM and --tls-key PEM/],
    [['--listen', '0.0.0.0:0', '--tls-cert', 'c.pem', '--tls-key', 'k.pem'], /^kestrix-service: --listen 0\.0\.0\.0 is reachable from the network, .*give --client-ca PEM \(the desk CA\).*\n$/],
    [['--plain-http', '--sync', 'sometimes'], /--sync takes full or normal/],
    [['--plain-http', '--review-above', '12.345'], /--review-above takes an amount/],
    [['--plain-http', '--listen', '127.0.0.1:0', '--db', 'postgresql://user:secret@127.0.0.1:1/returns'], /cannot reach the database postgresql:\/\/user@127\.0\.0\.1:1\/returns/],
    [['--plain-http', '--db', 'mysql://user:secret@db/returns'], /--db takes sqlite:PATH, a postgresql:\/\/USER@HOST/],
    [['--import-from', 'sqlite:/tmp/x.db', '--db', 'sqlite:/tmp/y.db'], /--import-from needs --db postgresql/],
    [['--frobnicate'], /unknown option --frobnicate/],
  ];
  for (const [args, message] of cases) {
    await t.test(args.join(' '), () => {
      const res = run(args);
      assert.notEqual(res.status, 0);
      assert.match(res.stderr, message);
      assert.ok(!res.stderr.includes('secret'), 'a database password is never printed');
    });
  }
});

test('a port already taken is reported clearly', async () => {
  const first = await startService();
  try {
    const res = run(['--plain-http', '--listen', `127.0.0.1:${first.port}`, '--db', first.db]);
    assert.equal(res.status, 1);
    assert.match(res.stderr, new RegExp(`cannot listen on 127.0.0.1:${first.port}: Address already in use`));
  } finally {
    await first.stop();
  }
});

test('the default database lives under XDG_DATA_HOME, folders created', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-xdg-'));
  try {
    const script = `"${SERVICE_BINARY}" --plain-http --listen 127.0.0.1:0 & pid=$!
      for i in $(seq 300); do [ -e "$XDG_DATA_HOME/kestrix/returns.db" ] && break; sleep 0.1; done
      kill -TERM $pid; wait $pid`;
    const res = spawnSync('bash', ['-c', script], {
      encoding: 'utf8', timeout: 30000, env: { ...process.env, XDG_DATA_HOME: join(dir, 'data') },
    });
    assert.equal(res.status, 0, res.stderr);
    assert.ok(existsSync(join(dir, 'data', 'kestrix', 'returns.db')));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('HTTPS with the local certificate serves the same answers', async () => {
  const service = await startService({ tls: true });
  try {
    assert.match(service.origin, /^https:\/\/localhost:\d+$/);
    const api = client(service);
    const health = await expectStatus(api.get('/health'), 200);
    assert.deepEqual(health, { status: 'ok', version: '1.0.0', store: service.store });
    const created = await expectStatus(api.post('/returns', NEW_RETURN, { headers: { Origin: 'kestrix://localhost' } }), 201);
    assert.equal(created.status, 'RMA_ISSUED');
    const big = await api.post('/returns', undefined, { rawBody: JSON.stringify({ ...NEW_RETURN, notes: 'x'.repeat(70000) }) });
    assert.equal(big.status, 413);
  } finally {
    await service.stop();
  }
});

test('SIGTERM and SIGINT end the service with status 0', async (t) => {
  for (const signal of ['SIGTERM', 'SIGINT']) {
    await t.test(signal, async () => {
      const service = await startService();
      await expectStatus(client(service).get('/health'), 200);
      const { code } = await service.stop(signal);
      assert.equal(code, 0);
    });
  }
});

test('a request in flight when SIGTERM arrives still gets its answer', async () => {
  const service = await startService();
  const body = JSON.stringify(NEW_RETURN);
  const socket = net.connect(service.port, '127.0.0.1');
  await once(socket, 'connect');
  let answer = '';
  socket.on('data', (chunk) => (answer += chunk));
  const closed = once(socket, 'close');
  socket.write(`POST /ravix/returns HTTP/1.1\r\nHost: 127.0.0.1:${service.port}\r\nContent-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n`);
  socket.write(body.slice(0, 10));
  // Half a request is on the wire when the signal comes; the rest follows a moment later.
  await new Promise((r) => setTimeout(r, 1500));
  service.process.kill('SIGTERM');
  await new Promise((r) => setTimeout(r, 300));
  socket.end(body.slice(10));
  await closed;
  assert.match(answer, /^HTTP\/1\.1 201 /);
  assert.match(answer, /"status":"RMA_ISSUED"/);
  assert.equal((await service.stop()).code, 0);
});

test('a committed action survives kill -9', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-crash-'));
  const dbPath = join(dir, 'returns.db');
  try {
    const first = await startService(TEST_STORE === 'sqlite' ? { dbPath } : {});
    const s = await returnAt(client(first), 'REFUNDED');
    await first.kill9();
    const second = await startService({ db: first.db });
    try {
      const api = client(second);
      const ret = await expectStatus(api.get(`/returns/${s.ret.rmaNumber}`), 200);
      assert.equal(ret.status, 'REFUNDED');
      assert.equal((await expectStatus(api.get(`/refunds/${s.refund.refundId}`), 200)).status, 'PROCESSED');
      assert.equal((await expectStatus(api.get('/refunds/stats'), 200)).totalRefunds, 1);
      const next = await expectStatus(api.post('/returns', NEW_RETURN), 201);
      assert.notEqual(next.rmaNumber, s.ret.rmaNumber);
    } finally {
      await second.stop();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('demo data shows every status, reason, grade and refund type, with consistent RMAs', async () => {
  const started = Date.now();
  const service = await startService({ args: ['--seed-demo', '200'] });
  const seedingMs = Date.now() - started;
  try {
    const api = client(service);
    const stats = await expectStatus(api.get('/returns/stats'), 200);
    assert.ok(stats.totalReturns >= 195 && stats.totalReturns <= 200, `${stats.totalReturns}`);
    for (const [status, n] of Object.entries(stats.byStatus)) assert.ok(n > 0, `no ${status} return`);
    for (const [reason, n] of Object.entries(stats.byReason)) assert.ok(n > 0, `no ${reason} return`);
    const grades = (await expectStatus(api.get('/inspections/stats'), 200)).byGrade;
    for (const [grade, n] of Object.entries(grades)) assert.ok(n > 0, `no grade ${grade}`);
    const refunds = await expectStatus(api.get('/refunds?limit=1000'), 200);
    for (const type of ['FULL', 'PARTIAL', 'STORE_CREDIT', 'REPLACEMENT', 'NONE'])
      assert.ok(refunds.some((r) => r.refundType === type), `no ${type} refund`);
    assert.ok(refunds.filter((r) => r.status === 'APPROVED').length >= 2, 'approved refunds waiting');
    const rmas = await expectStatus(api.get('/rmas'), 200);
    const now = Date.now();
    for (const r of rmas) if (r.status === 'ACTIVE') assert.ok(Date.parse(r.expiresAt) > now, `${r.rmaNumber} overdue yet ACTIVE`);
    assert.ok(rmas.some((r) => r.status === 'EXPIRED'));
    assert.ok(rmas.filter((r) => r.status === 'ACTIVE' && Date.parse(r.expiresAt) - now < 7 * 86400000).length >= 2);
    const times = (await expectStatus(api.get('/returns?limit=1000'), 200)).map((r) => Date.parse(r.createdAt));
    assert.ok(now - Math.min(...times) <= 90 * 86400000 + 60000);
    // A second start does not add to a database that holds returns.
    await service.stop();
    const again = await startService({ db: service.db, args: ['--seed-demo', '200'] });
    assert.equal((await expectStatus(client(again).get('/returns/stats'), 200)).totalReturns, stats.totalReturns);
    await again.stop();
  } finally {
    await service.stop();
  }
  assert.ok(seedingMs < 60000, `seeding took ${seedingMs} ms`);
});

test('demo data follows --rma-days and --review-above, as returns made by the desks do', async () => {
  const DAY = 86400000;
  const service = await startService({ args: ['--seed-demo', '120', '--rma-days', '10', '--review-above', '500'] });
  try {
    const api = client(service);
    const rmas = await expectStatus(api.get('/rmas'), 200);
    const lifetimes = rmas.map((r) => Date.parse(r.expiresAt) - Date.parse(r.authorizedAt));
    // Ten days, or ten and the demo's one extension of fourteen.
    for (const [i, lifetime] of lifetimes.entries()) assert.ok([10 * DAY, 24 * DAY].includes(lifetime), `${rmas[i].rmaNumber}: ${lifetime / DAY} days`);
    assert.ok(lifetimes.includes(10 * DAY));
    const returns = await expectStatus(api.get('/returns?limit=1000'), 200);
    const priced = new Map(returns.map((r) => [r.rmaNumber, r.originalPrice]));
    const above = rmas.filter((r) => priced.get(r.rmaNumber) > 500);
    assert.ok(above.length > 0, 'no RMA for a return above 500 dollars');
    for (const r of above) assert.notEqual(r.authorizedBy, 'system', `${r.rmaNumber} passed review unseen`);
  } finally {
    await service.stop();
  }
});
