// The service's log on standard error: one JSON object per line, for start-up, every request
// and shutdown; request lines carry the route's template and never a body, a query or a
// customer's data. (The desk field with a desk certificate: desk-certificates.test.mjs.)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ISO_UTC, NEW_RETURN, client, expectStatus, logEntries, startService } from './helpers.mjs';

// Personal data and texts a customer or clerk typed, each unique enough to find anywhere.
const PERSONAL = {
  customerName: 'Philippa Quenneville-Oduya',
  customerEmail: 'p.quenneville.oduya@mailbox-example.org',
  reasonDetails: 'The hinge snapped at the zq-detail-marker',
  notes: 'Leave at the zq-notes-marker door',
  orderId: 'ORD-ZQ-771155',
};
const SEARCH = 'quenneville';

test('every line is JSON; request lines are typed, echo their id, and carry no personal data', async () => {
  const service = await startService();
  const api = client(service);
  const created = await expectStatus(api.post('/returns', { ...NEW_RETURN, ...PERSONAL }), 201);
  const echoed = await api.get(`/returns/${created.rmaNumber}`);
  assert.equal(echoed.status, 200);
  const found = await expectStatus(api.get(`/returns/search?q=${SEARCH}`), 200);
  assert.equal(found[0].id, created.id, 'the search found the return');
  await expectStatus(api.put(`/returns/${created.id}`, { customerEmail: 'not an e-mail zq-bad-marker' }), 400);
  assert.equal((await api.get(`/nowhere/${PERSONAL.orderId}`)).status, 404);
  const { code } = await service.stop();
  assert.equal(code, 0);

  const entries = logEntries(service); // throws on a line that is not JSON
  for (const e of entries) {
    assert.match(e.time, ISO_UTC, JSON.stringify(e));
    assert.ok(['info', 'warning', 'error'].includes(e.level), JSON.stringify(e));
    assert.equal(typeof e.msg, 'string');
  }
  const msgs = entries.map((e) => e.msg);
  for (const startUp of ['database open', 'listening']) assert.ok(msgs.includes(startUp), startUp);
  assert.deepEqual(msgs.slice(-2), ['stopping', 'stopped']);
  assert.equal(entries.find((e) => e.msg === 'listening').url, `http://127.0.0.1:${service.port}`);

  const requests = entries.filter((e) => e.msg === 'request');
  for (const r of requests) {
    assert.match(r.requestId, /^[0-9a-f]{16}$/);
    assert.equal(typeof r.method, 'string');
    assert.equal(typeof r.route, 'string');
    assert.equal(Number.isInteger(r.status), true);
    assert.equal(typeof r.durationMs, 'number');
    assert.ok(r.durationMs >= 0);
    assert.equal(r.desk, null, 'no desk certificate on this connection');
  }
  assert.equal(new Set(requests.map((r) => r.requestId)).size, requests.length, 'one id per request');
  const line = (method, route, status) => requests.find((r) => r.method === method && r.route === route && r.status === status);
  assert.ok(line('POST', '/ravix/returns', 201), 'the creation');
  assert.ok(line('GET', '/ravix/returns/search', 200), 'the search');
  assert.ok(line('PUT', '/ravix/returns/{key}', 400), 'the refused edit');
  assert.ok(line('GET', 'unmatched', 404), 'the unknown path');
  assert.equal(line('GET', '/ravix/returns/{key}', 200)?.requestId, echoed.headers['x-request-id']);

  const text = service.output();
  for (const secret of [...Object.values(PERSONAL), SEARCH, created.rmaNumber, 'zq-bad-marker', 'Avery']) {
    assert.ok(!text.toLowerCase().includes(secret.toLowerCase()), `${secret} is in the log:\n${text}`);
  }
});
