// Every endpoint's answer on the demo data, byte for byte, against answers recorded once and
// committed: any change to how records are read, stored or written out shows here as a diff.
// The service runs on a frozen clock with its fixed demo seed, so the same requests give the same
// bytes on every run and on either store (the PostgreSQL pass compares with the same file).
//   KESTRIX_GOLDEN_WRITE=1 node --test service/tests/golden-answers.test.mjs   records them anew
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { client, startService } from './helpers.mjs';

const GOLDEN_FILE = join(dirname(fileURLToPath(import.meta.url)), 'golden', 'demo-answers.json');
const FAKETIME_LIBRARY = '/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1';
// Frozen (no "@"): every instant the service takes is this one, so records made by the requests
// below carry the same times on every run. Timers keep the machine's steady clock.
const FROZEN_AT = '2026-03-16 12:00:00';
const DEMO_RETURNS = '30';
// Returns above this price wait for review, so issuing an RMA by hand has one to issue.
const REVIEW_ABOVE = '900';

const frozenClock = ['env', 'TZ=UTC', `LD_PRELOAD=${FAKETIME_LIBRARY}`, `FAKETIME=${FROZEN_AT}`, 'FAKETIME_DONT_FAKE_MONOTONIC=1'];

/**
 * The requests, in order; actions change the data the later reads see. Keys of demo records are
 * taken from earlier answers (themselves compared), so the script follows the data wherever it is.
 */
async function* script(ask) {
  const list = async (path) => JSON.parse((await ask('GET', path)).body);

  // Reads of the demo data as seeded.
  const returns = await list('/returns');
  yield* ['/returns?limit=3', '/returns?status=RECEIVED', '/returns?type=SUPPLIER_RETURN', '/returns?reason=DEFECTIVE',
    '/returns/pending', '/returns/awaiting-inspection', '/returns/awaiting-refund', '/returns/awaiting-inspection?limit=1',
    '/returns/today', '/returns/search?q=rma-', '/returns/search?q=a', '/returns/search?q=example.com',
    '/returns/stats', '/rmas', '/rmas/stats', '/inspections', '/inspections?grade=B', '/inspections/stats',
    '/refunds', '/refunds?status=APPROVED', '/refunds?type=FULL', '/refunds/pending', '/refunds/stats',
  ].map((path) => ['GET', path]);
  const some = returns.slice(0, 3);
  for (const r of some) yield* [['GET', `/returns/${r.id}`], ['GET', `/returns/${r.rmaNumber}`]];
  const rmas = await list('/rmas');
  for (const m of rmas.slice(0, 3)) yield* [['GET', `/rmas/${m.id}`], ['GET', `/rmas/${m.rmaNumber}`], ['POST', `/rmas/${m.rmaNumber}/validate`]];
  const inspections = await list('/inspections');
  for (const i of inspections.slice(0, 2)) yield* [['GET', `/inspections/${i.id}`], ['GET', `/inspections/${i.inspectionId}`]];
  const refunds = await list('/refunds');
  for (const f of refunds.slice(0, 3)) yield* [['GET', `/refunds/${f.id}`], ['GET', `/refunds/${f.refundId}`]];

  // Refusals: unknown records, bad input, transitions the workflow forbids.
  yield* [['GET', '/returns/999999'], ['GET', '/rmas/RMA-1999-000001'], ['GET', '/refunds/REF-1999-000001'],
    ['GET', '/inspections/0'], ['GET', '/returns?status=LOST'], ['GET', '/returns?limit=0'],
    ['POST', '/returns', { type: 'CUSTOMER_RETURN', reason: 'BORED', originalPrice: 10 }],
    ['POST', '/returns', { type: 'CUSTOMER_RETURN', reason: 'OTHER', originalPrice: 10.001 }],
    ['POST', '/returns', { type: 'CUSTOMER_RETURN', reason: 'OTHER', originalPrice: 10, colour: 'red' }],
    ['PUT', `/returns/${returns[0].id}`, { originalPrice: 1 }],
  ];

  // A return through every step, with a partial refund.
  const created = async (body) => JSON.parse((await ask('POST', '/returns', body)).body);
  const a = await created({ type: 'CUSTOMER_RETURN', customerName: 'Golden Answers', customerEmail: 'golden@example.com',
    orderId: 'ORD-GOLD-1', reason: 'DEFECTIVE', reasonDetails: 'Hums', originalPrice: 249.5, shippingCost: 12.25, notes: 'Boxed' });
  yield ['PUT', `/returns/${a.id}`, { returnCarrier: 'FedEx', returnTrackingNumber: '7712 3456 7890' }];
  yield ['POST', `/rmas/${a.rmaNumber}/validate`];
  yield ['POST', `/rmas/${a.rmaNumber}/receive`, { receivedBy: 'Dana', returnLocation: 'Dock 2', notes: 'Seal broken' }];
  yield ['POST', `/rmas/${a.rmaNumber}/receive`, { receivedBy: 'Dana' }];
  yield ['POST', '/inspections', { returnId: a.rmaNumber, inspectedBy: 'Marcus', grade: 'C', isFunctional: true,
    hasOriginalPackaging: false, hasAllAccessories: true, hasPhysicalDamage: true, damageDescription: 'Scuffed lid',
    recommendedDisposition: 'REFURBISH', notes: 'Works' }];
  const partial = { returnId: a.id, refundType: 'PARTIAL', refundAmount: 200, restockingFee: 20.5, shippingRefund: 5,
    approvedBy: 'Ines', notes: 'Wear' };
  const approved = JSON.parse((await ask('POST', '/refunds', partial)).body);
  yield ['POST', `/refunds/${approved.refundId}/process`, { processedBy: 'Tom', refundMethod: 'PayPal', transactionId: 'TX-1', notes: 'Paid' }];
  yield ['POST', `/refunds/${approved.refundId}/process`, { processedBy: 'Tom' }];
  yield ['PUT', `/returns/${a.id}`, { status: 'RESTOCKED' }];
  yield ['GET', `/returns/${a.id}`];

  // Quick inspection, a full refund with shipping, disposed.
  const b = await created({ type: 'SUPPLIER_RETURN', reason: 'WRONG_ITEM', originalPrice: 80, shippingCost: 7.5 });
  yield ['POST', `/rmas/${b.rmaNumber}/receive`, { receivedBy: 'Dana' }];
  yield ['POST', '/inspections/quick', { returnId: b.id, inspectedBy: 'Marcus', grade: 'A' }];
  const full = JSON.parse((await ask('POST', '/refunds/full', { returnId: b.id, approvedBy: 'Ines', includeShipping: true })).body);
  yield ['POST', `/refunds/${full.id}/process`, { processedBy: 'Tom', refundMethod: 'Store Credit' }];
  yield ['PUT', `/returns/${b.rmaNumber}`, { status: 'DISPOSED' }];

  // Denied after a failing grade.
  const c = await created({ type: 'INTERNAL_RETURN', reason: 'DAMAGED_IN_SHIPPING', originalPrice: 15 });
  yield ['POST', '/inspections/quick', { returnId: c.id, inspectedBy: 'Marcus', grade: 'F' }];
  yield ['POST', `/rmas/${c.rmaNumber}/receive`, { receivedBy: 'Dana' }];
  yield ['POST', '/inspections/quick', { returnId: c.id, inspectedBy: 'Marcus', grade: 'F' }];
  yield ['POST', '/refunds/deny', { returnId: c.id, reason: 'Misuse' }];
  yield ['PUT', `/returns/${c.id}`, { status: 'DISPOSED' }];

  // An RMA extended, then cancelled; a return deleted; one held for review and issued by hand.
  const d = await created({ type: 'CUSTOMER_RETURN', reason: 'CHANGED_MIND', originalPrice: 40 });
  yield ['POST', `/rmas/${d.rmaNumber}/extend`, { days: 10 }];
  yield ['POST', `/rmas/${d.rmaNumber}/cancel`, { reason: 'Customer kept it' }];
  yield ['POST', `/rmas/${d.rmaNumber}/extend`, { days: 10 }];
  yield ['GET', `/returns/${d.id}`];
  const e = await created({ type: 'CUSTOMER_RETURN', reason: 'OTHER', originalPrice: 5 });
  yield ['DELETE', `/returns/${e.id}`];
  yield ['GET', `/returns/${e.id}`];
  const f = await created({ type: 'CUSTOMER_RETURN', reason: 'NOT_AS_DESCRIBED', originalPrice: 1299.99, customerName: 'Held' });
  yield ['POST', '/rmas', { returnId: f.id, authorizedBy: 'Lead', returnInstructions: 'Use the label', specialHandling: 'Heavy' }];
  yield ['POST', '/rmas', { returnId: f.id, authorizedBy: 'Lead' }];

  // Reads after the actions.
  yield* ['/returns', '/returns/today', '/returns/stats', '/rmas', '/rmas/stats', '/inspections', '/inspections/stats',
    '/refunds', '/refunds/stats', '/returns/search?q=golden'].map((path) => ['GET', path]);

  // A return's history and the refunds export, over the steps above and the demo data.
  yield* [`/returns/${a.id}/history`, `/returns/${c.rmaNumber}/history`, `/returns/${returns[0].id}/history`,
    '/returns/999999/history', '/refunds/export?from=2025-12-01&to=2026-03-16', '/refunds/export?from=2026-03-16'].map((path) => ['GET', path]);
}

/** Runs the script against a fresh service on the pass's store; answers every exchange in order. */
async function exchanges() {
  const service = await startService({ args: ['--seed-demo', DEMO_RETURNS, '--review-above', REVIEW_ABOVE], launcher: frozenClock });
  try {
    const api = client(service);
    const out = [];
    const ask = async (method, path, body) => {
      const res = await api[{ GET: 'get', POST: 'post', PUT: 'put', DELETE: 'del' }[method]](path, body);
      const exchange = { request: body === undefined ? `${method} ${path}` : `${method} ${path} ${JSON.stringify(body)}`,
        status: res.status, body: res.text };
      out.push(exchange);
      return exchange;
    };
    for await (const [method, path, body] of script(ask)) await ask(method, path, body);
    return out;
  } finally {
    await service.stop();
  }
}

// libfaketime cannot be preloaded into a sanitizer build (its runtime must come first and then
// recurses into the faked clock), so those passes leave the bytes to the plain passes.
const clockCannotBeFrozen = process.env.KESTRIX_SANITIZER
  ? 'the sanitizer build takes no preloaded clock; the plain passes compare the bytes'
  : false;

test('every endpoint answers the demo data with the recorded bytes', { skip: clockCannotBeFrozen }, async () => {
  const answers = await exchanges();
  const text = `${JSON.stringify(answers, null, 1)}\n`;
  if (process.env.KESTRIX_GOLDEN_WRITE === '1') {
    writeFileSync(GOLDEN_FILE, text);
    return;
  }
  const golden = JSON.parse(readFileSync(GOLDEN_FILE, 'utf8'));
  assert.equal(answers.length, golden.length, 'the script made another number of requests than were recorded');
  for (let i = 0; i < golden.length; i++) {
    assert.equal(answers[i].request, golden[i].request, `request ${i} differs from the recorded one`);
    assert.equal(answers[i].status, golden[i].status, `${golden[i].request}: status`);
    assert.equal(answers[i].body, golden[i].body, `${golden[i].request}: body`);
  }
});

test('the recorded answers cover every status code a desk meets', () => {
  const golden = JSON.parse(readFileSync(GOLDEN_FILE, 'utf8'));
  assert.deepEqual([...new Set(golden.map((g) => g.status))].sort(), [200, 201, 400, 404, 409]);
});
