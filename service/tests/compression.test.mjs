// Answers are compressed when the request accepts it, and decode to exactly the JSON a client
// that accepts nothing gets. Lists of no fixed length are streamed (chunked) either way.
import assert from 'node:assert/strict';
import { request as httpRequest } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { startService } from './helpers.mjs';

/** GET with the given Accept-Encoding (none when undefined); answers the raw bytes and headers. */
function rawGet(service, path, acceptEncoding) {
  const url = new URL(service.baseUrl + path);
  const send = url.protocol === 'https:' ? httpsRequest : httpRequest;
  const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
  return new Promise((resolve, reject) => {
    const req = send(
      { hostname: url.hostname, port: url.port, path: url.pathname + url.search, headers, ca: service.ca, agent: false },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, bytes: Buffer.concat(chunks) }));
        res.on('error', reject);
      },
    );
    req.on('error', reject);
    req.end();
  });
}

const DECODE = { br: brotliDecompressSync, gzip: gunzipSync, none: (b) => b };

function decodedJson(res) {
  return JSON.parse(DECODE[res.headers['content-encoding'] ?? 'none'](res.bytes).toString('utf8'));
}

const live = {};
before(async () => {
  // Demo data fills every list well past the size from which answers are compressed.
  live.plain = await startService({ args: ['--seed-demo', '300'] });
  live.tls = await startService({ tls: true, args: ['--seed-demo', '120'] });
});
after(async () => {
  await live.plain?.stop();
  await live.tls?.stop();
});

// [Accept-Encoding sent, coding expected for a large answer written whole, and for a streamed one]:
// on a tie a whole answer goes in gzip, a streamed one in Brotli (faster at its settings).
const CODINGS = [
  [undefined, 'none', 'none'],
  ['identity', 'none', 'none'],
  ['deflate', 'none', 'none'],
  ['br', 'br', 'br'],
  ['gzip', 'gzip', 'gzip'],
  ['x-gzip', 'gzip', 'gzip'],
  ['gzip, deflate, br', 'gzip', 'br'],
  ['gzip, deflate, br, zstd', 'gzip', 'br'],
  ['br, gzip;q=0.9', 'br', 'br'],
  ['br;q=0, gzip', 'gzip', 'gzip'],
  ['gzip;q=0.8, br;q=0.3', 'gzip', 'gzip'],
  ['gzip;q=0.8, br;q=0.8', 'gzip', 'br'],
  ['GZIP;Q=0.5', 'gzip', 'gzip'],
  ['*', 'gzip', 'br'],
  ['br, *;q=0.5', 'br', 'br'],
  ['*;q=0', 'none', 'none'],
  ['gzip;q=bogus', 'none', 'none'],
];

// [path, streamed]: streamed lists go out chunked as they are read from the database.
const LARGE = [
  ['/rmas', true],
  ['/returns/awaiting-inspection', true],
  ['/returns?limit=300', false],
];

for (const [path, streamed] of LARGE) {
  test(`${path}: every coding decodes to the plain JSON`, async () => {
    const plain = await rawGet(live.plain, path);
    assert.equal(plain.status, 200);
    const expected = JSON.parse(plain.bytes.toString('utf8'));
    assert.ok(Array.isArray(expected) && expected.length > 0, 'the demo data should fill the list');
    for (const [accept, whole, streamedCoding] of CODINGS) {
      const coding = streamed ? streamedCoding : whole;
      const res = await rawGet(live.plain, path, accept);
      const label = `Accept-Encoding: ${accept}`;
      assert.equal(res.status, 200, label);
      assert.equal(res.headers['content-encoding'] ?? 'none', coding, label);
      assert.match(res.headers.vary ?? '', /Accept-Encoding/, label);
      assert.equal(res.headers['content-type'], 'application/json; charset=utf-8', label);
      assert.equal(res.headers['transfer-encoding'] === 'chunked', streamed, label);
      assert.deepEqual(decodedJson(res), expected, label);
      if (coding !== 'none') assert.ok(res.bytes.length * 3 < plain.bytes.length, `${label}: ${res.bytes.length} bytes`);
    }
  });
}

test('small answers and errors go uncompressed whatever is accepted', async () => {
  for (const path of ['/returns/stats', '/health', '/returns/RMA-1999-000001', '/nowhere']) {
    const plain = await rawGet(live.plain, path);
    const res = await rawGet(live.plain, path, 'gzip, deflate, br');
    assert.equal(res.status, plain.status, path);
    assert.equal(res.headers['content-encoding'], undefined, path);
    assert.deepEqual(decodedJson(res), JSON.parse(plain.bytes.toString('utf8')), path);
  }
});

test('over HTTPS a streamed list and a compressed one arrive whole', async () => {
  const plain = await rawGet(live.tls, '/rmas');
  assert.equal(plain.status, 200);
  const expected = JSON.parse(plain.bytes.toString('utf8'));
  const issued = JSON.parse((await rawGet(live.tls, '/rmas/stats')).bytes.toString('utf8')).totalIssued;
  assert.ok(issued > 100);
  assert.equal(expected.length, issued);
  for (const accept of ['br', 'gzip']) {
    const res = await rawGet(live.tls, '/rmas', accept);
    assert.equal(res.headers['content-encoding'], accept);
    assert.deepEqual(decodedJson(res), expected, accept);
  }
});

test('a CORS answer varies on both the origin and the accepted codings', async () => {
  const service = await startService({ allowOrigins: ['http://desk.example'], args: ['--seed-demo', '50'] });
  try {
    const url = new URL(service.baseUrl + '/rmas');
    const res = await new Promise((resolve, reject) => {
      const req = httpRequest(
        { hostname: url.hostname, port: url.port, path: url.pathname, agent: false,
          headers: { Origin: 'http://desk.example', 'Accept-Encoding': 'gzip' } },
        (r) => {
          const chunks = [];
          r.on('data', (c) => chunks.push(c));
          r.on('end', () => resolve({ status: r.statusCode, headers: r.headers, bytes: Buffer.concat(chunks) }));
        },
      );
      req.on('error', reject);
      req.end();
    });
    assert.equal(res.status, 200);
    assert.equal(res.headers['access-control-allow-origin'], 'http://desk.example');
    const vary = res.headers.vary.split(',').map((v) => v.trim());
    assert.deepEqual(vary.sort(), ['Accept-Encoding', 'Origin']);
    const issued = JSON.parse((await rawGet(service, '/rmas/stats')).bytes.toString('utf8')).totalIssued;
    assert.equal(decodedJson(res).length, issued);
  } finally {
    await service.stop();
  }
});
