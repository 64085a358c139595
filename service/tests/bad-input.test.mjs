// Bad input gets a 4xx JSON error that names the problem, and the service keeps answering.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { client, expectStatus, returnAt, startService, NEW_RETURN } from './helpers.mjs';

let service;
let api;
let received;
let rmaIssued;

before(async () => {
  service = await startService();
  api = client(service);
  received = await returnAt(api, 'RECEIVED');
  rmaIssued = await returnAt(api, 'RMA_ISSUED');
});
after(() => service?.stop());

const ret = (extra) => ({ ...NEW_RETURN, ...extra });
const long = (n, ch = 'x') => ch.repeat(n);

test('bad input answers a 4xx error naming the problem', async (t) => {
  const quick = () => ({ returnId: received.ret.id, inspectedBy: 'Marcus', grade: 'A' });
  const cases = [
    // [name, method, path, options, status, error text or pattern]
    ['malformed JSON', 'POST', '/returns', { rawBody: '{"type":' }, 400, /^Malformed JSON: /],
    ['invalid UTF-8', 'POST', '/returns', { rawBody: Buffer.from([0x7b, 0x22, 0xff, 0x22, 0x3a, 0x31, 0x7d]) }, 400, /^Malformed JSON: /],
    ['a body that is not an object', 'POST', '/returns', { rawBody: '[1,2]' }, 400, 'Request body must be a JSON object'],
    ['an empty body', 'POST', '/returns', { rawBody: '' }, 400, 'Request body is required: a JSON object'],
    ['price as text', 'POST', '/returns', { body: ret({ originalPrice: '12' }) }, 400, 'originalPrice must be a number'],
    ['price with three decimals', 'POST', '/returns', { body: ret({ originalPrice: 1.005 }) }, 400, /^originalPrice must be an amount/],
    ['negative price', 'POST', '/returns', { body: ret({ originalPrice: -1 }) }, 400, /^originalPrice must be an amount/],
    ['huge price', 'POST', '/returns', { body: ret({ originalPrice: 1e300 }) }, 400, /^originalPrice must be an amount/],
    ['missing price', 'POST', '/returns', { body: { type: 'CUSTOMER_RETURN', reason: 'OTHER' } }, 400, 'originalPrice is required'],
    ['name as a number', 'POST', '/returns', { body: ret({ customerName: 5 }) }, 400, 'customerName must be a text'],
    ['unknown return type', 'POST', '/returns', { body: ret({ type: 'GIFT' }) }, 400,
      'type must be one of: CUSTOMER_RETURN, SUPPLIER_RETURN, INTERNAL_RETURN'],
    ['unknown reason', 'POST', '/returns', { body: ret({ reason: 'BORED' }) }, 400, /^reason must be one of: DEFECTIVE, WRONG_ITEM/],
    ['unknown field', 'POST', '/returns', { body: ret({ status: 'REFUNDED' }) }, 400, 'Unknown field: status'],
    ['name over 200 characters', 'POST', '/returns', { body: ret({ customerName: long(201) }) }, 400, 'customerName is longer than 200 characters'],
    ['notes over 4000 characters', 'POST', '/returns', { body: ret({ notes: long(4001, 'é') }) }, 400, 'notes is longer than 4000 characters'],
    ['details over 4000 characters', 'POST', '/returns', { body: ret({ reasonDetails: long(4001) }) }, 400, 'reasonDetails is longer than 4000 characters'],
    ['e-mail without a domain', 'POST', '/returns', { body: ret({ customerEmail: 'avery@localhost' }) }, 400, 'customerEmail is not a valid e-mail address'],
    ['e-mail with a space', 'POST', '/returns', { body: ret({ customerEmail: 'a b@example.com' }) }, 400, 'customerEmail is not a valid e-mail address'],
    ['e-mail without @', 'POST', '/returns', { body: ret({ customerEmail: 'example.com' }) }, 400, 'customerEmail is not a valid e-mail address'],
    ['editing the price', 'PUT', () => `/returns/${rmaIssued.ret.id}`, { body: { originalPrice: 1 } }, 400, 'originalPrice cannot be changed'],
    ['editing a date', 'PUT', () => `/returns/${rmaIssued.ret.id}`, { body: { receivedAt: '2026-01-01T00:00:00.000Z' } }, 400, 'receivedAt cannot be changed'],
    ['setting a middle status', 'PUT', () => `/returns/${rmaIssued.ret.id}`, { body: { status: 'RECEIVED' } }, 400,
      'status can only be set to RESTOCKED or DISPOSED'],
    ['grade E', 'POST', '/inspections/quick', { body: () => ({ ...quick(), grade: 'E' }) }, 400, 'grade must be one of: A, B, C, D, F'],
    ['flag as text', 'POST', '/inspections', { body: () => ({ ...quick(), isFunctional: 'yes', hasOriginalPackaging: true,
      hasAllAccessories: true, hasPhysicalDamage: false, recommendedDisposition: 'RESTOCK' }) }, 400, 'isFunctional must be true or false'],
    ['missing flag', 'POST', '/inspections', { body: () => ({ ...quick(), isFunctional: true, hasOriginalPackaging: true,
      hasAllAccessories: true, recommendedDisposition: 'RESTOCK' }) }, 400, 'hasPhysicalDamage is required'],
    ['blank inspector', 'POST', '/inspections/quick', { body: () => ({ ...quick(), inspectedBy: '   ' }) }, 400, 'inspectedBy is required'],
    ['returnId as an object', 'POST', '/inspections/quick', { body: () => ({ ...quick(), returnId: { id: 1 } }) }, 400, 'returnId must be the id of a return'],
    ['blank receiver', 'POST', () => `/rmas/${rmaIssued.ret.rmaNumber}/receive`, { body: { receivedBy: ' ' } }, 400, 'receivedBy is required'],
    ['extend by 0 days', 'POST', () => `/rmas/${rmaIssued.ret.rmaNumber}/extend`, { body: { days: 0 } }, 400, 'days must be a whole number from 1 to 365'],
    ['extend by 366 days', 'POST', () => `/rmas/${rmaIssued.ret.rmaNumber}/extend`, { body: { days: 366 } }, 400, 'days must be a whole number from 1 to 365'],
    ['extend by 1.5 days', 'POST', () => `/rmas/${rmaIssued.ret.rmaNumber}/extend`, { body: { days: 1.5 } }, 400, 'days must be a whole number from 1 to 365'],
    ['extend by text', 'POST', () => `/rmas/${rmaIssued.ret.rmaNumber}/extend`, { body: { days: '30' } }, 400, 'days must be a whole number from 1 to 365'],
    ['cancel without reason', 'POST', () => `/rmas/${rmaIssued.ret.rmaNumber}/cancel`, { body: {} }, 400, 'reason is required'],
    ['unknown status filter', 'GET', '/returns?status=LOST', {}, 400, /^status must be one of: REQUESTED, RMA_ISSUED/],
    ['limit of 0', 'GET', '/returns?limit=0', {}, 400, 'limit must be a whole number from 1 to 1000'],
    ['limit of 1001', 'GET', '/refunds?limit=1001', {}, 400, 'limit must be a whole number from 1 to 1000'],
    ['limit as words', 'GET', '/inspections?limit=ten', {}, 400, 'limit must be a whole number from 1 to 1000'],
    ['unknown query parameter', 'GET', '/returns?sort=price', {}, 400, 'Unknown query parameter: sort'],
    ['blank search', 'GET', '/returns/search?q=%20%20', {}, 400, 'q is required'],
    ['broken percent-encoding', 'GET', '/returns/%zz', {}, 400, 'Malformed percent-encoding in the request target'],
    ['an encoded slash stays inside the key', 'GET', '/returns/RMA-2026%2F000001', {}, 404, 'Return RMA-2026/000001 not found'],
    ['an encoded slash in an RMA action', 'POST', '/rmas/a%2Fb/receive', { body: { receivedBy: 'D' } }, 404, 'RMA a/b not found'],
    ['unknown endpoint', 'GET', '/nothing-here', {}, 404, 'No such endpoint'],
    ['unknown method', 'PATCH', '/returns', { body: {} }, 405, 'Method PATCH is not allowed here'],
    ['a body over 64 KiB', 'POST', '/returns', { rawBody: JSON.stringify(ret({ notes: long(100 * 1024) })) }, 413, 'Request body is larger than 64 KiB'],
    ['a chunked body over 64 KiB', 'POST', '/returns', { rawBody: JSON.stringify(ret({ notes: long(100 * 1024) })), chunked: true }, 413,
      'Request body is larger than 64 KiB'],
  ];
  for (const [name, method, path, options, status, expected] of cases) {
    await t.test(name, async () => {
      const p = typeof path === 'function' ? path() : path;
      const opts = { ...options, body: typeof options.body === 'function' ? options.body() : options.body };
      const { serviceRequest } = await import('./helpers.mjs');
      const res = await serviceRequest(service, method, p, opts);
      assert.equal(res.status, status, res.text);
      assert.match(res.headers['content-type'], /^application\/json/);
      if (expected instanceof RegExp) assert.match(res.json.error, expected);
      else assert.equal(res.json.error, expected);
      await expectStatus(api.get('/health'), 200);
    });
  }
  // Nothing above changed the records it aimed at.
  assert.equal((await expectStatus(api.get(`/returns/${rmaIssued.ret.id}`), 200)).status, 'RMA_ISSUED');
  assert.equal((await expectStatus(api.get(`/returns/${received.ret.id}`), 200)).status, 'RECEIVED');
});

test('texts that look like SQL or search syntax are stored and returned verbatim', async () => {
  const texts = {
    customerName: "Robert'); DROP TABLE returns;--",
    orderId: '" OR 1=1 --',
    notes: '100% _wild_ \\ cards\nsecond line',
    reasonDetails: 'NEAR(a b) * AND "quoted" OR -x ^y',
  };
  const created = await expectStatus(api.post('/returns', ret(texts)), 201);
  for (const [k, v] of Object.entries(texts)) assert.equal(created[k], v);
  const again = await expectStatus(api.get(`/returns/${created.id}`), 200);
  for (const [k, v] of Object.entries(texts)) assert.equal(again[k], v);
  for (const q of ["'); DROP", '" OR 1=1', 'Rob', '" O', "'"]) {
    const found = await expectStatus(api.get(`/returns/search?q=${encodeURIComponent(q)}`), 200);
    assert.ok(found.some((r) => r.id === created.id), `search for ${q}`);
  }
  assert.ok((await expectStatus(api.get('/returns?limit=1000'), 200)).length >= 3);
});

test('texts at their limits, counted in characters, are accepted', async () => {
  const created = await expectStatus(api.post('/returns', ret({ customerName: long(200, 'ü'), notes: long(4000, '€') })), 201);
  assert.equal([...created.customerName].length, 200);
  assert.equal([...created.notes].length, 4000);
});
