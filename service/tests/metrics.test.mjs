// GET /ravix/metrics: the Prometheus text, its counters moving with requests, and its absence
// on a network address of the main listener.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { connect } from 'node:net';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { NEW_RETURN, client, expectStatus, logEntries, serviceRequest, startService } from './helpers.mjs';

/** Parses the text format: {'name{label="v",…}': value}, labels in the order written. */
function parseMetrics(text) {
  const samples = {};
  for (const line of text.split('\n')) {
    if (!line || line.startsWith('#')) continue;
    const m = /^([a-zA-Z_:][\w:]*(?:\{(?:[^"}]|"(?:[^"\\]|\\.)*")*\})?) (\S+)$/.exec(line);
    assert.ok(m, `not a sample line: ${line}`);
    samples[m[1]] = Number(m[2]);
  }
  return samples;
}

async function scrape(service) {
  const res = await serviceRequest(service, 'GET', '/metrics');
  assert.equal(res.status, 200, res.text);
  assert.equal(res.headers['content-type'], 'text/plain; version=0.0.4; charset=utf-8');
  return parseMetrics(res.text);
}

const requests = (route, status) => `kestrix_http_requests_total{route="${route}",status="${status}"}`;

test('counters, the latency histogram and the connection figures move with requests', async () => {
  const service = await startService();
  try {
    const api = client(service);
    const first = await scrape(service);
    assert.equal(first[requests('/ravix/returns', '200')] ?? 0, 0);

    const startedAt = Date.now() / 1000;
    const created = await expectStatus(api.post('/returns', NEW_RETURN), 201);
    const committedBy = Date.now() / 1000;
    for (let i = 0; i < 3; i += 1) await expectStatus(api.get('/returns?limit=10'), 200);
    await expectStatus(api.get(`/returns/${created.rmaNumber}`), 200);
    await expectStatus(api.get('/returns/RMA-1999-000001'), 404);
    assert.equal((await api.get('/no/such/path')).status, 404);

    const m = await scrape(service);
    assert.equal(m[requests('/ravix/returns', '200')], 3);
    assert.equal(m[requests('/ravix/returns', '201')], 1);
    // Keys in the path are folded into the route's template.
    assert.equal(m[requests('/ravix/returns/{key}', '200')], 1);
    assert.equal(m[requests('/ravix/returns/{key}', '404')], 1);
    assert.equal(m[requests('unmatched', '404')], 1);
    assert.equal(m[requests('/ravix/metrics', '200')], 1, 'the first scrape is counted');
    assert.ok(!Object.keys(m).some((k) => k.includes(created.rmaNumber)), 'no key of a record in a label');

    // The histogram of the list route: cumulative buckets ending in +Inf, which equals the count.
    const bucketKeys = Object.keys(m).filter((k) => k.startsWith('kestrix_http_request_duration_seconds_bucket{route="/ravix/returns",'));
    assert.ok(bucketKeys.length >= 5, bucketKeys.join('\n'));
    const le = (k) => (/le="([^"]+)"/.exec(k)[1] === '+Inf' ? Infinity : Number(/le="([^"]+)"/.exec(k)[1]));
    const buckets = bucketKeys.map((k) => [le(k), m[k]]).sort((a, b) => a[0] - b[0]);
    for (let i = 1; i < buckets.length; i += 1) assert.ok(buckets[i][1] >= buckets[i - 1][1], 'buckets are cumulative');
    assert.equal(buckets.at(-1)[0], Infinity);
    // 3 lists and the creation share the route's template.
    assert.equal(buckets.at(-1)[1], 4);
    assert.equal(m['kestrix_http_request_duration_seconds_count{route="/ravix/returns"}'], 4);
    assert.ok(m['kestrix_http_request_duration_seconds_sum{route="/ravix/returns"}'] > 0);

    // The write's commit time, in seconds since the epoch.
    const lastWrite = m.kestrix_last_successful_write_seconds;
    assert.ok(lastWrite >= startedAt - 1 && lastWrite <= committedBy + 1, `${lastWrite} not in [${startedAt}, ${committedBy}]`);
    assert.equal(m.kestrix_database_errors_total, 0);
    // The scrape's own connection is open; nothing was refused.
    assert.ok(m.kestrix_open_connections >= 1);
    for (const reason of ['full', 'shed', 'handshake'])
      assert.equal(m[`kestrix_refused_connections_total{reason="${reason}"}`], 0, reason);
  } finally {
    await service.stop();
  }
});

test('connections shed to make room are counted', async () => {
  const service = await startService({ args: ['--max-connections', '2'] });
  const sockets = [];
  try {
    // Two idle connections fill the table; a third sheds the first (which sees its close); the
    // scrape's own connection then sheds the second.
    const closed = [];
    for (let i = 0; i < 3; i += 1) {
      const s = connect(service.port, '127.0.0.1');
      s.on('error', () => {});
      closed.push(new Promise((r) => s.once('close', r)));
      await new Promise((r) => s.once('connect', r));
      sockets.push(s);
    }
    await closed[0];
    const m = await scrape(service);
    assert.equal(m['kestrix_refused_connections_total{reason="shed"}'], 2);
    assert.equal(m['kestrix_refused_connections_total{reason="full"}'], 0);
  } finally {
    for (const s of sockets) s.destroy();
    await service.stop();
  }
});

test('a separate --metrics-listen address serves the figures and nothing else; off with --no-metrics', async () => {
  const service = await startService({ args: ['--metrics-listen', '127.0.0.1:0'] });
  try {
    const entry = logEntries(service).find((e) => e.msg === 'metrics listening');
    assert.match(entry?.url ?? '', /^http:\/\/127\.0\.0\.1:\d+\/ravix\/metrics$/, service.output());
    const metricsOnly = { baseUrl: entry.url.replace(/\/metrics$/, '') };
    await expectStatus(client(service).get('/health'), 200);
    const res = await serviceRequest(metricsOnly, 'GET', '/metrics');
    assert.equal(res.status, 200);
    assert.equal(parseMetrics(res.text)[requests('/ravix/health', '200')] >= 1, true);
    // The figures' own address serves /metrics and nothing else: not the interface the document describes.
    assert.deepEqual(await expectStatus(serviceRequest(metricsOnly, 'GET', '/health', { unchecked: true }), 404), { error: 'No such endpoint' });
  } finally {
    await service.stop();
  }

  const off = await startService({ args: ['--no-metrics'] });
  try {
    assert.deepEqual(await expectStatus(serviceRequest(off, 'GET', '/metrics'), 404), { error: 'No such endpoint' });
  } finally {
    await off.stop();
  }

  const refused = spawnSync(SERVICE_BINARY, ['--plain-http', '--listen', '127.0.0.1:0', '--metrics-listen', '0.0.0.0:9464'], {
    encoding: 'utf8',
    timeout: 30_000,
  });
  assert.equal(refused.status, 2);
  assert.match(refused.stderr, /--metrics-listen is allowed only on a loopback address/);
});

// A service listening on 0.0.0.0 accepts connections on every address of the machine, and so
// demands desk certificates. A desk is all such a connection proves, even one made to 127.0.0.1
// (a balancer on this machine passes every desk's connection on from there): the figures are
// served only on --metrics-listen. The probe runs in a private network namespace that owns a
// network address, so no traffic reaches any real network.
const canIsolate = spawnSync('unshare', ['--net', 'true']).status === 0;
test(
  'on a wildcard listener with desk certificates the figures are answered 404 through 127.0.0.1 and a network address alike, and served on --metrics-listen',
  { skip: !canIsolate && 'private network namespaces are not available (needs root)' },
  () => {
    const probe = spawnSync('unshare', ['--net', process.execPath, fileURLToPath(new URL('./metrics-wildcard.mjs', import.meta.url))], {
      encoding: 'utf8',
      timeout: 120_000,
    });
    assert.equal(probe.status, 0, probe.stderr);
    const { local, remote, unknown, health, metricsAddress } = JSON.parse(probe.stdout.trim().split('\n').at(-1));
    for (const [name, answer] of [['127.0.0.1', local], ['the network address', remote]]) {
      assert.equal(answer.status, 404, name);
      assert.deepEqual(JSON.parse(answer.text), { error: 'No such endpoint' }, name);
      assert.equal(answer.text, unknown.text, `${name}: answered like any unknown path`);
    }
    assert.equal(metricsAddress.status, 200);
    assert.match(metricsAddress.text, /^# HELP /m);
    // The same connection path serves the other endpoints: only the figures are withheld.
    assert.equal(health.status, 200);
  },
);
