// Every endpoint answers with the record shapes the interface reads.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { client, expectStatus, returnAt, startService } from './helpers.mjs';
import { listOf, shapes } from './shapes.mjs';

let service;
let api;
let done; // a return taken to REFUNDED, with its RMA, inspection and refund

before(async () => {
  service = await startService();
  api = client(service);
  done = await returnAt(api, 'REFUNDED');
});
after(() => service?.stop());

test('every endpoint answers its record shape', async (t) => {
  const fresh = (stage) => returnAt(api, stage);
  const cases = [
    ['GET', () => '/health', null, 200, shapes.health],
    ['GET', () => '/returns?', null, 200, listOf(shapes.return)],
    ['GET', () => '/returns?status=REFUNDED&limit=100', null, 200, listOf(shapes.return)],
    ['GET', () => `/returns/${done.ret.id}`, null, 200, shapes.return],
    ['GET', () => `/returns/${done.ret.rmaNumber}`, null, 200, shapes.return],
    ['POST', () => '/returns', () => ({ type: 'CUSTOMER_RETURN', reason: 'OTHER', originalPrice: 10 }), 201, shapes.return],
    ['PUT', () => `/returns/${done.ret.id}`, () => ({ notes: 'Checked twice' }), 200, shapes.return],
    ['DELETE', async () => `/returns/${(await fresh('RMA_ISSUED')).ret.id}`, null, 200, shapes.return],
    ['GET', () => '/returns/pending', null, 200, listOf(shapes.return)],
    ['GET', () => '/returns/awaiting-inspection', null, 200, listOf(shapes.return)],
    ['GET', () => '/returns/awaiting-refund', null, 200, listOf(shapes.return)],
    ['GET', () => '/returns/today', null, 200, listOf(shapes.return)],
    ['GET', () => '/returns/search?q=Avery', null, 200, listOf(shapes.return)],
    ['GET', () => '/returns/stats', null, 200, shapes.returnStats],
    ['GET', () => '/rmas', null, 200, listOf(shapes.rma)],
    ['GET', () => `/rmas/${done.ret.rmaNumber}`, null, 200, shapes.rma],
    ['POST', () => `/rmas/${done.ret.rmaNumber}/validate`, null, 200, shapes.validation],
    ['POST', async () => `/rmas/${(await fresh('RMA_ISSUED')).ret.rmaNumber}/receive`, () => ({ receivedBy: 'Dana', returnLocation: 'Bin 4' }), 200, shapes.rma],
    ['POST', async () => `/rmas/${(await fresh('RMA_ISSUED')).ret.rmaNumber}/cancel`, () => ({ reason: 'Cancelled via UI' }), 200, shapes.rma],
    ['POST', async () => `/rmas/${(await fresh('RMA_ISSUED')).ret.rmaNumber}/extend`, () => ({ days: 30 }), 200, shapes.rma],
    ['GET', () => '/rmas/stats', null, 200, shapes.rmaStats],
    ['GET', () => '/inspections?', null, 200, listOf(shapes.inspection)],
    ['GET', () => '/inspections?grade=B&limit=100', null, 200, listOf(shapes.inspection)],
    ['GET', () => `/inspections/${done.inspection.inspectionId}`, null, 200, shapes.inspection],
    ['GET', () => '/inspections/stats', null, 200, shapes.inspectionStats],
    ['GET', () => '/refunds?', null, 200, listOf(shapes.refund)],
    ['GET', () => '/refunds?status=PROCESSED&type=FULL&limit=100', null, 200, listOf(shapes.refund)],
    ['GET', () => `/refunds/${done.refund.refundId}`, null, 200, shapes.refund],
    ['GET', () => '/refunds/pending', null, 200, listOf(shapes.refund)],
    ['GET', () => '/refunds/stats', null, 200, shapes.refundStats],
  ];
  for (const [method, path, body, status, shape] of cases) {
    const p = await path();
    await t.test(`${method} ${p}`, async () => {
      const json = await expectStatus(
        method === 'GET' ? api.get(p) : method === 'POST' ? api.post(p, body?.()) : method === 'PUT' ? api.put(p, body?.()) : api.del(p),
        status,
      );
      shape(json);
    });
  }
});

test('every action answers the record it made or changed', async (t) => {
  const received = await returnAt(api, 'RECEIVED');
  const inspectionCases = [
    ['/inspections', { returnId: received.ret.id, inspectedBy: 'Marcus', grade: 'C', isFunctional: true, hasOriginalPackaging: false,
      hasAllAccessories: true, hasPhysicalDamage: true, damageDescription: 'Dented', recommendedDisposition: 'REFURBISH', notes: 'n' }],
    ['/inspections/quick', { returnId: (await returnAt(api, 'RECEIVED')).ret.id, inspectedBy: 'Marcus', grade: 'F' }],
  ];
  for (const [path, body] of inspectionCases) {
    await t.test(`POST ${path}`, async () => {
      const inspection = await expectStatus(api.post(path, body), 201);
      shapes.inspection(inspection);
      assert.equal(inspection.returnId, body.returnId);
    });
  }
  const refundCases = [
    ['/refunds', { refundType: 'PARTIAL', refundAmount: 100, restockingFee: 10, shippingRefund: 5, approvedBy: 'Ines' }, 'APPROVED', 95],
    ['/refunds/full', { approvedBy: 'Ines', includeShipping: true }, 'APPROVED', 129.99 + 7.5],
    ['/refunds/deny', { reason: 'Denied via UI' }, 'CANCELLED', 0],
  ];
  for (const [path, extra, status, net] of refundCases) {
    await t.test(`POST ${path}`, async () => {
      const { ret } = await returnAt(api, 'INSPECTING', { shippingCost: 7.5 });
      const refund = await expectStatus(api.post(path, { returnId: ret.id, ...extra }), 201);
      shapes.refund(refund);
      assert.equal(refund.status, status);
      assert.equal(refund.netRefund, net);
    });
  }
});

test('the RMA list takes no limit and holds every RMA, newest first', async () => {
  const rmas = await expectStatus(api.get('/rmas'), 200);
  const returns = await expectStatus(api.get('/returns?limit=1000'), 200);
  assert.ok(rmas.length >= returns.length);
  const times = rmas.map((r) => r.authorizedAt);
  assert.deepEqual(times, [...times].sort().reverse());
});
