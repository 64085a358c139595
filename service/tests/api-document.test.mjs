// The interface document: served as built in, and the answer check that every service test
// runs through (helpers.mjs) refuses answers that drift from it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { test } from 'node:test';
import { gunzipSync } from 'node:zlib';
import Ajv2020 from 'ajv/dist/2020.js';
import { API_DOCUMENT_PATH, apiDocument, checkAnswer, documentedOperations } from './api-document.mjs';
import { client, expectStatus, returnAt, useService } from './helpers.mjs';

const live = useService();

test('GET /ravix/openapi.json serves the document as written, as JSON, compressed and uncached like other answers', async () => {
  const written = readFileSync(API_DOCUMENT_PATH, 'utf8');
  const res = await live.api.get('/openapi.json');
  assert.equal(res.status, 200);
  assert.equal(res.headers['content-type'], 'application/json; charset=utf-8');
  assert.equal(res.headers['cache-control'], 'no-store');
  assert.equal(res.text, written);
  assert.equal(res.json.openapi, '3.1.0');

  const zipped = await live.api.get('/openapi.json', undefined, { headers: { 'Accept-Encoding': 'gzip' }, unchecked: true });
  assert.equal(zipped.headers['content-encoding'], 'gzip');
  assert.match(zipped.headers.vary ?? '', /Accept-Encoding/);

  const again = await live.api.get('/openapi.json?pretty=1');
  assert.equal(again.status, 400);
  assert.deepEqual(again.json, { error: 'Unknown query parameter: pretty' });
});

test('the gzip answer unpacks to the document', async () => {
  // The test client reads bodies as text; the compressed bytes need the raw stream.
  const url = new URL(`${live.service.baseUrl}/openapi.json`);
  const raw = await new Promise((resolve, reject) => {
    const req = httpRequest({ hostname: url.hostname, port: url.port, path: url.pathname, headers: { 'Accept-Encoding': 'gzip' }, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve(Buffer.concat(chunks)));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
  assert.equal(gunzipSync(raw).toString('utf8'), readFileSync(API_DOCUMENT_PATH, 'utf8'));
});

test('every documented endpoint is routed (the answer check refuses any success from a path the document lacks)', async () => {
  const operations = documentedOperations();
  for (const expected of [
    'GET /ravix/health', 'GET /ravix/returns', 'POST /ravix/returns', 'GET /ravix/returns/{key}', 'PUT /ravix/returns/{key}',
    'DELETE /ravix/returns/{key}', 'GET /ravix/rmas', 'POST /ravix/rmas/{key}/validate', 'POST /ravix/refunds/{key}/process',
    'GET /ravix/returns/{id}/history', 'GET /ravix/refunds/export', 'GET /ravix/openapi.json',
  ])
    assert.ok(operations.includes(expected), `${expected} is not in the document`);
  for (const op of operations) {
    const [method, template] = op.split(' ');
    const path = template.replace('/ravix', '').replaceAll(/\{[^}]+\}/g, '1');
    const res = await client(live.service)[{ GET: 'get', POST: 'post', PUT: 'put', DELETE: 'del' }[method]](path, undefined, { unchecked: true });
    const routed = !(res.status === 404 && res.json?.error === 'No such endpoint') && res.status !== 405;
    // /ravix/metrics is routed, but answers "No such endpoint" to a connection it does not serve.
    if (op === 'GET /ravix/metrics') continue;
    assert.ok(routed, `${op} is documented but the service answers ${res.status} ${res.text}`);
  }
});

test('an answer that drifts from the document fails, naming the operation, the status and the field', async () => {
  const { ret, refund } = await returnAt(live.api, 'REFUNDED');
  const rma = await expectStatus(live.api.get(`/rmas/${ret.rmaNumber}`), 200);
  const json = { 'content-type': 'application/json; charset=utf-8' };
  const answer = (status, body) => ({ status, headers: json, json: body, text: JSON.stringify(body) });
  // The real answers pass as they are.
  checkAnswer('GET', `/ravix/returns/${ret.id}`, answer(200, ret));
  checkAnswer('GET', '/ravix/rmas', answer(200, [rma]));
  checkAnswer('GET', `/ravix/refunds/${refund.refundId}`, answer(200, refund));

  const { refundAmount: _dropped, ...withoutAmount } = refund;
  const cases = [
    ['an unknown field', 'GET', `/ravix/returns/${ret.id}`, answer(200, { ...ret, colour: 'red' }), /GET \/ravix\/returns\/\{key\} 200.*unknown field colour/],
    ['a required field left out', 'GET', `/ravix/refunds/${refund.id}`, answer(200, withoutAmount), /missing field refundAmount/],
    ['a code outside its table', 'GET', '/ravix/rmas', answer(200, [{ ...rma, status: 'LOST' }]), /\/0\/status must be equal to one of the allowed values/],
    ['a negative amount', 'GET', '/ravix/returns', answer(200, [{ ...ret, originalPrice: -1 }]), /\/0\/originalPrice must be >= 0/],
    ['a third decimal', 'GET', `/ravix/returns/${ret.id}`, answer(200, { ...ret, originalPrice: 1.234 }), /\/originalPrice must have at most two decimals/],
    ['an instant without milliseconds', 'GET', `/ravix/returns/${ret.id}`, answer(200, { ...ret, createdAt: '2026-12-15T11:54:14Z' }), /\/createdAt must match pattern/],
    ['a name over 200 characters', 'GET', `/ravix/rmas/${rma.id}`, answer(200, { ...rma, receivedBy: 'x'.repeat(201) }), /\/receivedBy must NOT have more than 200 characters/],
    ['a string id', 'GET', `/ravix/returns/${ret.id}`, answer(200, { ...ret, id: String(ret.id) }), /\/id must be integer/],
    ['an error body with more than its text', 'POST', '/ravix/returns', answer(400, { error: 'x', field: 'type' }), /POST \/ravix\/returns 400.*unknown field field/],
    ['a status the operation does not have', 'GET', '/ravix/returns/stats', answer(404, { error: 'x' }), /status 404 is not documented for GET \/ravix\/returns\/stats/],
    ['a success from an undocumented path', 'GET', '/ravix/nowhere', answer(200, {}), /the document has no GET \/ravix\/nowhere/],
    ['a list answer cut short', 'GET', '/ravix/rmas', { status: 200, headers: json, json: undefined, text: '[{"id":1' }, /the body is not JSON/],
    ['JSON under another media type', 'GET', '/ravix/returns/stats', { ...answer(200, {}), headers: { 'content-type': 'text/plain' } }, /Content-Type "text\/plain" is not the documented application\/json/],
    ['a history entry with the whole request body', 'GET', '/ravix/returns/1/history',
      answer(200, [{ at: ret.createdAt, action: 'return.create', person: 'system', desk: null, rmaId: null, inspectionId: null, refundId: null, details: { body: { type: 'CUSTOMER_RETURN' } } }]),
      /\/0\/details\/body must be string,number/],
  ];
  for (const [what, method, path, res, expected] of cases)
    assert.throws(() => checkAnswer(method, path, res), expected, what);
});

test('a validator at its default settings takes every amount the service can send, and nothing else', () => {
  const money = new Ajv2020().compile(apiDocument.components.schemas.Money);
  const refused = [];
  const tryCents = (cents) => {
    // The number a client reads from the service's text for `cents`, e.g. 4202.82.
    if (!money(cents / 100)) refused.push(cents / 100);
  };
  for (const amount of [0, 0.01, 0.07, 0.1, 0.29, 1.1, 19.99, 129.99, 4202.82, 999999.99, 1000000000]) tryCents(Math.round(amount * 100));
  // Every amount up to ten thousand dollars cent by cent, and the last thousand dollars below the limit.
  for (let cents = 0; cents <= 1_000_000; cents++) tryCents(cents);
  for (let cents = 99_999_900_000; cents <= 100_000_000_000; cents++) tryCents(cents);
  assert.deepEqual(refused.slice(0, 10), [], `${refused.length} amounts refused`);
  for (const outside of [-0.01, 1000000000.01, '12.50', null]) assert.equal(money(outside), false, `${outside} was taken`);
});
