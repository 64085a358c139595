// Statistics after a known sequence of actions, figure by figure.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { expectStatus, startService, useService } from './helpers.mjs';

const live = useService();

const zeros = (codes) => Object.fromEntries(codes.map((c) => [c, 0]));
const STATUSES = ['REQUESTED', 'RMA_ISSUED', 'IN_TRANSIT', 'RECEIVED', 'INSPECTING', 'APPROVED', 'DENIED', 'REFUNDED', 'RESTOCKED', 'DISPOSED'];
const REASONS = ['DEFECTIVE', 'WRONG_ITEM', 'NOT_AS_DESCRIBED', 'CHANGED_MIND', 'ARRIVED_LATE', 'DAMAGED_IN_SHIPPING', 'MISSING_PARTS', 'OTHER'];

async function create(reason, price) {
  return expectStatus(live.api.post('/returns', { type: 'CUSTOMER_RETURN', reason, originalPrice: price }), 201);
}
async function receive(r) {
  await expectStatus(live.api.post(`/rmas/${r.rmaNumber}/receive`, { receivedBy: 'Dana' }), 200);
}
async function inspect(r, grade, isFunctional) {
  await expectStatus(
    live.api.post('/inspections', {
      returnId: r.id, inspectedBy: 'Marcus', grade, isFunctional, hasOriginalPackaging: true, hasAllAccessories: true,
      hasPhysicalDamage: false, recommendedDisposition: 'RESTOCK',
    }),
    201,
  );
}

test('an empty service reports zeros and leaves the averages out', async () => {
  const r = await expectStatus(live.api.get('/returns/stats'), 200);
  assert.deepEqual(r, {
    totalReturns: 0, receivedToday: 0, inInspection: 0, byStatus: zeros(STATUSES), byReason: zeros(REASONS),
    totalRefunded: 0, totalRestockingFees: 0,
  });
  assert.deepEqual(await expectStatus(live.api.get('/rmas/stats'), 200), { activeRMAs: 0, totalIssued: 0 });
  assert.deepEqual(await expectStatus(live.api.get('/refunds/stats'), 200), {
    pendingAmount: 0, processedToday: 0, avgRefundAmount: 0, totalRefunds: 0, totalAmount: 0,
  });
  assert.deepEqual(await expectStatus(live.api.get('/inspections/stats'), 200), {
    todayCount: 0, byGrade: zeros(['A', 'B', 'C', 'D', 'F']), totalInspections: 0,
  });
});

test('statistics follow a known sequence of actions', async () => {
  const r1 = await create('DEFECTIVE', 100);
  const r2 = await create('DEFECTIVE', 200);
  const r3 = await create('WRONG_ITEM', 50);
  const r4 = await create('OTHER', 80);
  const r5 = await create('MISSING_PARTS', 40);
  const r6 = await create('CHANGED_MIND', 30);
  for (const r of [r1, r2, r3, r4, r6]) await receive(r);
  await inspect(r1, 'A', true);
  await inspect(r2, 'B', true);
  await expectStatus(live.api.post('/inspections/quick', { returnId: r3.id, inspectedBy: 'Marcus', grade: 'F' }), 201);
  await inspect(r6, 'C', false);
  const f1 = await expectStatus(live.api.post('/refunds/full', { returnId: r1.id, approvedBy: 'Ines', includeShipping: false }), 201);
  const f2 = await expectStatus(
    live.api.post('/refunds', { returnId: r2.id, refundType: 'PARTIAL', refundAmount: 150, restockingFee: 20, shippingRefund: 5, approvedBy: 'Ines' }),
    201,
  );
  await expectStatus(live.api.post('/refunds/deny', { returnId: r3.id, reason: 'Misuse' }), 201);
  await expectStatus(live.api.post('/refunds', { returnId: r6.id, refundType: 'STORE_CREDIT', refundAmount: 30, approvedBy: 'Ines' }), 201);
  await expectStatus(live.api.post(`/refunds/${f1.refundId}/process`, { processedBy: 'Tom' }), 200);
  await expectStatus(live.api.post(`/refunds/${f2.refundId}/process`, { processedBy: 'Tom' }), 200);
  await expectStatus(live.api.del(`/returns/${r5.id}`), 200);

  const returns = await expectStatus(live.api.get('/returns/stats'), 200);
  assert.equal(returns.totalReturns, 5);
  assert.equal(returns.receivedToday, 5);
  assert.equal(returns.inInspection, 1);
  assert.deepEqual(returns.byStatus, { ...zeros(STATUSES), RECEIVED: 1, APPROVED: 1, DENIED: 1, REFUNDED: 2 });
  assert.deepEqual(returns.byReason, { ...zeros(REASONS), DEFECTIVE: 2, WRONG_ITEM: 1, OTHER: 1, CHANGED_MIND: 1 });
  assert.ok(returns.avgProcessingDays >= 0 && returns.avgProcessingDays < 0.01);
  assert.equal(returns.totalRefunded, 235);
  assert.equal(returns.totalRestockingFees, 20);

  const rmas = await expectStatus(live.api.get('/rmas/stats'), 200);
  assert.equal(rmas.activeRMAs, 0);
  assert.equal(rmas.totalIssued, 6);
  assert.ok(rmas.avgDaysToReturn >= 0 && rmas.avgDaysToReturn < 0.01);

  const refunds = await expectStatus(live.api.get('/refunds/stats'), 200);
  assert.deepEqual(refunds, { pendingAmount: 30, processedToday: 2, avgRefundAmount: 117.5, totalRefunds: 2, totalAmount: 235 });

  const inspections = await expectStatus(live.api.get('/inspections/stats'), 200);
  assert.deepEqual(inspections, { todayCount: 4, byGrade: { A: 1, B: 1, C: 1, D: 0, F: 1 }, totalInspections: 4, functionalRate: 50 });

  const today = await expectStatus(live.api.get('/returns/today'), 200);
  assert.deepEqual(today.map((r) => r.id), [r6.id, r4.id, r3.id, r2.id, r1.id]);
  const waiting = await expectStatus(live.api.get('/returns/awaiting-inspection'), 200);
  assert.deepEqual(waiting.map((r) => r.id), [r4.id]);
});
