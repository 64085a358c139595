// A return's history: its audit entries oldest first, each with the person, the records it
// touched and the few fields a person reads, never the request as sent.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ISO_UTC, expectStatus, returnAt, useService } from './helpers.mjs';

const live = useService();

test('a return taken from request to paid refund reads back step by step, oldest first', async () => {
  const { ret, rma, inspection, refund } = await returnAt(live.api, 'REFUNDED');
  const res = await live.api.get(`/returns/${ret.id}/history`);
  assert.equal(res.status, 200, res.text);
  assert.match(res.headers['content-type'], /^application\/json/);
  const entries = res.json;
  assert.deepEqual(
    entries.map((e) => [e.action, e.person, e.desk]),
    [
      ['return.create', 'system', null],
      ['return.update', 'system', null],
      ['rma.receive', 'Dana', null],
      ['inspection.create', 'Marcus', null],
      ['refund.approve', 'Ines', null],
      ['refund.process', 'Tom', null],
    ],
  );
  assert.deepEqual(
    entries.map((e) => [e.rmaId, e.inspectionId, e.refundId]),
    [
      [null, null, null],
      [null, null, null],
      [rma.id, null, null],
      [null, inspection.id, null],
      [null, null, refund.id],
      [null, null, refund.id],
    ],
  );
  assert.deepEqual(entries[0].details, { type: 'CUSTOMER_RETURN', reason: 'DEFECTIVE', originalPrice: 129.99 });
  assert.deepEqual(entries[1].details, { changed: 'returnCarrier, returnTrackingNumber', carrier: 'UPS', trackingNumber: '1Z999AA10123456784' });
  assert.deepEqual(entries[3].details, { grade: 'B', disposition: 'RESTOCK' });
  assert.deepEqual(entries[4].details, { refundType: 'FULL', amount: 129.99 });
  assert.deepEqual(entries[5].details, { amount: 129.99 });
  for (const e of entries) {
    assert.deepEqual(Object.keys(e), ['at', 'action', 'person', 'desk', 'rmaId', 'inspectionId', 'refundId', 'details']);
    assert.match(e.at, ISO_UTC);
  }
  assert.deepEqual([...entries.map((e) => e.at)].sort(), entries.map((e) => e.at));
  // The bodies stay in the audit trail: the customer's name and e-mail never come back.
  assert.doesNotMatch(res.text, /Avery|avery@example\.com|Fragile/);
});

test('the reasons, days, location, method and transaction a person reads are in the details', async () => {
  const { ret } = await returnAt(live.api, 'RMA_ISSUED');
  await expectStatus(live.api.post(`/rmas/${ret.rmaNumber}/extend`, { days: 12 }), 200);
  await expectStatus(live.api.post(`/rmas/${ret.rmaNumber}/receive`, { receivedBy: 'Dana', returnLocation: 'Bay 4' }), 200);
  await expectStatus(live.api.post('/inspections/quick', { returnId: ret.id, inspectedBy: 'Marcus', grade: 'D' }), 201);
  const refund = await expectStatus(
    live.api.post('/refunds', { returnId: ret.id, refundType: 'PARTIAL', refundAmount: 50, restockingFee: 7.5, approvedBy: 'Ines' }),
    201,
  );
  await expectStatus(
    live.api.post(`/refunds/${refund.refundId}/process`, { processedBy: 'Tom', refundMethod: 'PayPal', transactionId: 'TX-77' }),
    200,
  );
  const entries = await expectStatus(live.api.get(`/returns/${ret.id}/history`), 200);
  const details = Object.fromEntries(entries.map((e) => [e.action, e.details]));
  assert.deepEqual(details['rma.extend'], { days: 12 });
  assert.deepEqual(details['rma.receive'], { location: 'Bay 4' });
  assert.deepEqual(details['inspection.create'], { grade: 'D', disposition: 'SALVAGE' });
  assert.deepEqual(details['refund.approve'], { refundType: 'PARTIAL', amount: 42.5 });
  assert.deepEqual(details['refund.process'], { amount: 42.5, method: 'PayPal', transactionId: 'TX-77' });

  const { ret: denied } = await returnAt(live.api, 'INSPECTING');
  await expectStatus(live.api.post('/refunds/deny', { returnId: denied.id, reason: 'Water damage' }), 201);
  const deny = (await expectStatus(live.api.get(`/returns/${denied.id}/history`), 200)).at(-1);
  assert.equal(deny.action, 'refund.deny');
  assert.deepEqual(deny.details, { reason: 'Water damage' });
  assert.equal(typeof deny.refundId, 'number');

  const { ret: cancelled } = await returnAt(live.api, 'RMA_ISSUED');
  await expectStatus(live.api.post(`/rmas/${cancelled.rmaNumber}/cancel`, { reason: 'Customer kept it' }), 200);
  const cancel = (await expectStatus(live.api.get(`/returns/${cancelled.id}/history`), 200)).at(-1);
  assert.deepEqual([cancel.action, cancel.details], ['rma.cancel', { reason: 'Customer kept it' }]);
});

test('an unknown, deleted or non-numeric return is refused with the usual error body', async (t) => {
  const { ret: gone } = await returnAt(live.api, 'RMA_ISSUED');
  await expectStatus(live.api.del(`/returns/${gone.id}`), 200);
  const cases = [
    ['unknown id', '/returns/987654321/history', 404, 'Return 987654321 not found'],
    ['deleted return', `/returns/${gone.id}/history`, 404, `Return ${gone.id} not found`],
    ['RMA number in place of the id', `/returns/${gone.rmaNumber}/history`, 400, 'The return id must be a whole number'],
    ['letters', '/returns/abc/history', 400, 'The return id must be a whole number'],
    ['a query parameter', `/returns/${gone.id}/history?limit=5`, 400, 'Unknown query parameter: limit'],
  ];
  for (const [name, path, status, error] of cases) {
    await t.test(name, async () => {
      const res = await live.api.get(path);
      assert.equal(res.status, status, res.text);
      assert.deepEqual(res.json, { error });
    });
  }
});
