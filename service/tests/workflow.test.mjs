// One return from creation to RESTOCKED, and every step the workflow forbids.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { client, expectStatus, returnAt, startService, NEW_RETURN, useService } from './helpers.mjs';

const live = useService();

test('a return goes from creation to RESTOCKED', async () => {
  const created = await expectStatus(live.api.post('/returns', { ...NEW_RETURN, shippingCost: 6 }), 201);
  assert.equal(created.status, 'RMA_ISSUED');
  assert.match(created.rmaNumber, /^RMA-\d{4}-\d{6}$/);
  let rma = await expectStatus(live.api.get(`/rmas/${created.rmaNumber}`), 200);
  assert.equal(rma.status, 'ACTIVE');
  const validity = Date.parse(rma.expiresAt) - Date.parse(rma.authorizedAt);
  assert.equal(validity, 30 * 86400000);

  const moving = await expectStatus(live.api.put(`/returns/${created.rmaNumber}`, { returnCarrier: 'FedEx', returnTrackingNumber: '7712' }), 200);
  assert.equal(moving.status, 'IN_TRANSIT');
  rma = await expectStatus(live.api.get(`/rmas/${created.rmaNumber}`), 200);
  assert.equal(rma.carrier, 'FEDEX');
  assert.equal(rma.returnTrackingNumber, '7712');

  rma = await expectStatus(live.api.post(`/rmas/${created.rmaNumber}/receive`, { receivedBy: 'Dana', returnLocation: 'Bin 7', notes: 'Box dented' }), 200);
  assert.equal(rma.status, 'USED');
  assert.equal(rma.returnLocation, 'Bin 7');
  let ret = await expectStatus(live.api.get(`/returns/${created.id}`), 200);
  assert.equal(ret.status, 'RECEIVED');
  assert.ok(ret.receivedAt);
  const queue = await expectStatus(live.api.get('/returns/awaiting-inspection'), 200);
  assert.ok(queue.some((r) => r.id === created.id));

  const inspection = await expectStatus(live.api.post('/inspections/quick', { returnId: created.id, inspectedBy: 'Marcus', grade: 'C' }), 201);
  assert.deepEqual(
    [inspection.isFunctional, inspection.hasOriginalPackaging, inspection.hasAllAccessories, inspection.hasPhysicalDamage, inspection.recommendedDisposition],
    [true, false, false, false, 'REFURBISH'],
  );
  ret = await expectStatus(live.api.get(`/returns/${created.id}`), 200);
  assert.equal(ret.status, 'INSPECTING');
  assert.equal(ret.conditionOnReturn, 'C - Noticeable Wear');
  assert.ok((await expectStatus(live.api.get('/returns/awaiting-refund'), 200)).some((r) => r.id === created.id));

  const refund = await expectStatus(live.api.post('/refunds/full', { returnId: created.id, approvedBy: 'Ines', includeShipping: true }), 201);
  assert.deepEqual([refund.status, refund.refundAmount, refund.shippingRefund, refund.netRefund], ['APPROVED', 129.99, 6, 135.99]);
  ret = await expectStatus(live.api.get(`/returns/${created.id}`), 200);
  assert.deepEqual([ret.status, ret.refundAmount, ret.restockingFee], ['APPROVED', 129.99, 0]);

  const paid = await expectStatus(
    live.api.post(`/refunds/${refund.refundId}/process`, { processedBy: 'Tom', refundMethod: 'PayPal', transactionId: 'TX-1' }),
    200,
  );
  assert.deepEqual([paid.status, paid.processedBy, paid.refundMethod, paid.transactionId], ['PROCESSED', 'Tom', 'PayPal', 'TX-1']);
  assert.equal((await expectStatus(live.api.get(`/returns/${created.id}`), 200)).status, 'REFUNDED');

  ret = await expectStatus(live.api.put(`/returns/${created.id}`, { status: 'RESTOCKED' }), 200);
  assert.equal(ret.status, 'RESTOCKED');
});

test('a forbidden step answers 409 and says what and why', async (t) => {
  const cases = [
    ['inspect a return not yet received', 'IN_TRANSIT', (s) => live.api.post('/inspections/quick', { returnId: s.ret.id, inspectedBy: 'M', grade: 'A' }),
      (s) => `Return ${s.ret.rmaNumber} is IN_TRANSIT; only a RECEIVED return can be inspected`],
    ['inspect twice', 'INSPECTING', (s) => live.api.post('/inspections/quick', { returnId: s.ret.id, inspectedBy: 'M', grade: 'A' }),
      (s) => `Return ${s.ret.rmaNumber} is INSPECTING; only a RECEIVED return can be inspected`],
    ['inspect a refunded return', 'REFUNDED', (s) => live.api.post('/inspections/quick', { returnId: s.ret.id, inspectedBy: 'M', grade: 'A' }),
      (s) => `Return ${s.ret.rmaNumber} is REFUNDED; only a RECEIVED return can be inspected`],
    ['receive a used RMA', 'RECEIVED', (s) => live.api.post(`/rmas/${s.ret.rmaNumber}/receive`, { receivedBy: 'D' }),
      (s) => `RMA ${s.ret.rmaNumber} is USED; only an ACTIVE RMA can be received`],
    ['extend a used RMA', 'RECEIVED', (s) => live.api.post(`/rmas/${s.ret.rmaNumber}/extend`, { days: 5 }),
      (s) => `RMA ${s.ret.rmaNumber} is USED; only an ACTIVE RMA can be extended`],
    ['cancel a used RMA', 'RECEIVED', (s) => live.api.post(`/rmas/${s.ret.rmaNumber}/cancel`, { reason: 'x' }),
      (s) => `RMA ${s.ret.rmaNumber} is USED; only an ACTIVE RMA can be cancelled`],
    ['approve before inspection', 'RECEIVED', (s) => live.api.post('/refunds/full', { returnId: s.ret.id, approvedBy: 'I', includeShipping: false }),
      (s) => `Return ${s.ret.rmaNumber} is RECEIVED; only an INSPECTING return can be approved for a refund`],
    ['approve twice', 'APPROVED', (s) => live.api.post('/refunds/full', { returnId: s.ret.id, approvedBy: 'I', includeShipping: false }),
      (s) => `Return ${s.ret.rmaNumber} is APPROVED; only an INSPECTING return can be approved for a refund`],
    ['deny an approved return', 'APPROVED', (s) => live.api.post('/refunds/deny', { returnId: s.ret.id, reason: 'r' }),
      (s) => `Return ${s.ret.rmaNumber} is APPROVED; only an INSPECTING return can be denied a refund`],
    ['process twice', 'REFUNDED', (s) => live.api.post(`/refunds/${s.refund.refundId}/process`, { processedBy: 'T' }),
      (s) => `Refund ${s.refund.refundId} is PROCESSED; only an APPROVED refund can be processed`],
    ['restock before the refund', 'APPROVED', (s) => live.api.put(`/returns/${s.ret.id}`, { status: 'RESTOCKED' }),
      (s) => `Return ${s.ret.rmaNumber} is APPROVED; only a REFUNDED or DENIED return can be marked RESTOCKED`],
    ['delete a received return', 'RECEIVED', (s) => live.api.del(`/returns/${s.ret.id}`),
      (s) => `Return ${s.ret.rmaNumber} is RECEIVED; only a REQUESTED, RMA_ISSUED or IN_TRANSIT return can be deleted`],
  ];
  for (const [name, stage, act, message] of cases) {
    await t.test(name, async () => {
      const s = await returnAt(live.api, stage);
      const res = await act(s);
      assert.equal(res.status, 409, res.text);
      assert.deepEqual(res.json, { error: message(s) });
    });
  }
});

test('cancelling an RMA closes a return not yet received as DENIED with the reason', async () => {
  const { ret } = await returnAt(live.api, 'IN_TRANSIT');
  const rma = await expectStatus(live.api.post(`/rmas/${ret.rmaNumber}/cancel`, { reason: 'Customer kept it' }), 200);
  assert.equal(rma.status, 'CANCELLED');
  const after = await expectStatus(live.api.get(`/returns/${ret.id}`), 200);
  assert.equal(after.status, 'DENIED');
  assert.match(after.notes, /Customer kept it/);
  const validation = await expectStatus(live.api.post(`/rmas/${ret.rmaNumber}/validate`), 200);
  assert.equal(validation.valid, false);
  assert.match(validation.reason, /CANCELLED/);
});

test('extending moves the expiry on by the days given', async () => {
  const { ret } = await returnAt(live.api, 'RMA_ISSUED');
  const before = await expectStatus(live.api.get(`/rmas/${ret.rmaNumber}`), 200);
  const after = await expectStatus(live.api.post(`/rmas/${ret.rmaNumber}/extend`, { days: 30 }), 200);
  assert.equal(Date.parse(after.expiresAt) - Date.parse(before.expiresAt), 30 * 86400000);
  assert.equal((await expectStatus(live.api.post(`/rmas/${ret.rmaNumber}/validate`), 200)).valid, true);
});

test('a deleted return leaves lists and statistics; its RMA is cancelled', async () => {
  const statsBefore = await expectStatus(live.api.get('/returns/stats'), 200);
  const { ret } = await returnAt(live.api, 'RMA_ISSUED', { customerName: 'Zed Unique-Deleted' });
  await expectStatus(live.api.del(`/returns/${ret.id}`), 200);
  await expectStatus(live.api.get(`/returns/${ret.id}`), 404);
  const list = await expectStatus(live.api.get('/returns?limit=1000'), 200);
  assert.ok(!list.some((r) => r.id === ret.id));
  assert.deepEqual(await expectStatus(live.api.get('/returns/search?q=Unique-Deleted'), 200), []);
  const statsAfter = await expectStatus(live.api.get('/returns/stats'), 200);
  assert.equal(statsAfter.totalReturns, statsBefore.totalReturns);
  assert.equal((await expectStatus(live.api.get(`/rmas/${ret.rmaNumber}`), 200)).status, 'CANCELLED');
});

test('unknown keys answer 404 with the key named', async (t) => {
  const cases = [
    ['/returns/RMA-1999-000001', 'Return RMA-1999-000001 not found'],
    ['/returns/999999', 'Return 999999 not found'],
    ['/rmas/RMA-1999-000001', 'RMA RMA-1999-000001 not found'],
    ['/inspections/INS-1999-000001', 'Inspection INS-1999-000001 not found'],
    ['/refunds/REF-1999-000001', 'Refund REF-1999-000001 not found'],
  ];
  for (const [path, message] of cases) {
    await t.test(path, async () => assert.deepEqual(await expectStatus(live.api.get(path), 404), { error: message }));
  }
  assert.deepEqual(await expectStatus(live.api.post('/rmas/RMA-1999-000001/validate'), 404), { error: 'RMA RMA-1999-000001 not found' });
});

test('with --review-above a dear return waits for its RMA to be issued', async () => {
  const reviewing = await startService({ args: ['--review-above', '500'] });
  try {
    const r = client(reviewing);
    const cheap = await expectStatus(r.post('/returns', { ...NEW_RETURN, originalPrice: 500 }), 201);
    assert.equal(cheap.status, 'RMA_ISSUED');
    const dear = await expectStatus(r.post('/returns', { ...NEW_RETURN, originalPrice: 500.01 }), 201);
    assert.equal(dear.status, 'REQUESTED');
    assert.match(dear.rmaNumber, /^RMA-/);
    await expectStatus(r.get(`/rmas/${dear.rmaNumber}`), 404);
    assert.ok((await expectStatus(r.get('/returns/pending'), 200)).some((x) => x.id === dear.id));
    const rma = await expectStatus(r.post('/rmas', { returnId: dear.id, authorizedBy: 'Supervisor Kim' }), 201);
    assert.deepEqual([rma.status, rma.authorizedBy, rma.rmaNumber], ['ACTIVE', 'Supervisor Kim', dear.rmaNumber]);
    assert.equal((await expectStatus(r.get(`/returns/${dear.id}`), 200)).status, 'RMA_ISSUED');
    const again = await r.post('/rmas', { returnId: dear.id, authorizedBy: 'Supervisor Kim' });
    assert.equal(again.status, 409);
  } finally {
    await reviewing.stop();
  }
});
