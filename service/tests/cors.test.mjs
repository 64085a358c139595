// Cross-origin answers: exactly the allowed origin, nothing for others.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { expectStatus, startService, NEW_RETURN, useService } from './helpers.mjs';

const live = useService({ allowOrigins: ['http://127.0.0.1:5179'] });

const preflight = (origin, method = 'POST') =>
  live.api.options('/returns', undefined, {
    headers: { Origin: origin, 'Access-Control-Request-Method': method, 'Access-Control-Request-Headers': 'content-type' },
  });

test('a preflight from an allowed origin is answered for exactly that origin', async (t) => {
  for (const origin of ['kestrix://localhost', 'http://127.0.0.1:5179']) {
    await t.test(origin, async () => {
      const res = await preflight(origin);
      assert.equal(res.status, 204);
      assert.equal(res.headers['access-control-allow-origin'], origin);
      assert.match(res.headers['access-control-allow-methods'], /GET/);
      assert.match(res.headers['access-control-allow-methods'], /POST/);
      assert.match(res.headers['access-control-allow-methods'], /PUT/);
      assert.match(res.headers['access-control-allow-methods'], /DELETE/);
      assert.equal(res.headers['access-control-allow-headers'], 'Content-Type');
    });
  }
});

test('every answer to an allowed origin carries the origin, errors included', async () => {
  const headers = { Origin: 'kestrix://localhost' };
  const ok = await live.api.get('/returns/stats', undefined, { headers });
  assert.equal(ok.status, 200);
  assert.equal(ok.headers['access-control-allow-origin'], 'kestrix://localhost');
  const created = await live.api.post('/returns', { ...NEW_RETURN }, { headers });
  assert.equal(created.status, 201);
  assert.equal(created.headers['access-control-allow-origin'], 'kestrix://localhost');
  const missing = await live.api.get('/returns/RMA-0000-000000', undefined, { headers });
  assert.equal(missing.status, 404);
  assert.equal(missing.headers['access-control-allow-origin'], 'kestrix://localhost');
});

test('a foreign origin gets no CORS headers and cannot change anything', async () => {
  const evil = 'https://evil.example';
  const pre = await preflight(evil);
  assert.equal(pre.headers['access-control-allow-origin'], undefined);
  assert.equal(pre.headers['access-control-allow-methods'], undefined);
  const before = (await expectStatus(live.api.get('/returns/stats'), 200)).totalReturns;
  // A "simple" request needs no preflight in a browser; it is refused here before it acts.
  const res = await live.api.post('/returns', undefined, {
    headers: { Origin: evil, 'Content-Type': 'text/plain' },
    rawBody: JSON.stringify(NEW_RETURN),
  });
  assert.equal(res.status, 403);
  assert.equal(res.headers['access-control-allow-origin'], undefined);
  assert.deepEqual(res.json, { error: 'Origin not allowed' });
  assert.equal((await expectStatus(live.api.get('/returns/stats'), 200)).totalReturns, before);
});

test('a request without an Origin (not from a browser) gets no CORS headers', async () => {
  const res = await live.api.get('/returns/stats');
  assert.equal(res.status, 200);
  assert.equal(res.headers['access-control-allow-origin'], undefined);
});
