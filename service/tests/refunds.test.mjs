// What may be approved and paid: caps, the null amount, the net, a second payment.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { expectStatus, returnAt, startService, useService } from './helpers.mjs';

const live = useService();

test('refund amounts are checked against the price and each other', async (t) => {
  // price 129.99
  const cases = [
    ['partial within the price', { refundType: 'PARTIAL', refundAmount: 100, restockingFee: 15 }, 201, 85],
    ['amount equal to the price', { refundType: 'STORE_CREDIT', refundAmount: 129.99 }, 201, 129.99],
    ['fee equal to the amount', { refundType: 'PARTIAL', refundAmount: 20, restockingFee: 20 }, 201, 0],
    ['shipping added to the net', { refundType: 'PARTIAL', refundAmount: 50, shippingRefund: 7.25 }, 201, 57.25],
    ['replacement with an amount of 0', { refundType: 'REPLACEMENT', refundAmount: 0 }, 201, 0],
    ['amount above the price', { refundType: 'PARTIAL', refundAmount: 130 }, 400, 'refundAmount cannot exceed the original price of the return'],
    ['fee above the amount (negative net)', { refundType: 'PARTIAL', refundAmount: 10, restockingFee: 10.01 }, 400, 'restockingFee cannot exceed refundAmount'],
    ['null amount', { refundType: 'PARTIAL', refundAmount: null }, 400, 'refundAmount is required'],
    ['missing amount', { refundType: 'STORE_CREDIT' }, 400, 'refundAmount is required'],
    ['negative amount', { refundType: 'PARTIAL', refundAmount: -5 }, 400, /refundAmount must be an amount/],
    ['three decimals', { refundType: 'PARTIAL', refundAmount: 10.005 }, 400, /refundAmount must be an amount/],
    ['negative shipping', { refundType: 'PARTIAL', refundAmount: 10, shippingRefund: -1 }, 400, /shippingRefund must be an amount/],
    ['partial of 0', { refundType: 'PARTIAL', refundAmount: 0 }, 400, 'refundAmount must be above 0 for a PARTIAL refund'],
    ['FULL through the explicit form', { refundType: 'FULL', refundAmount: 10 }, 400, /refundType FULL/],
    ['unknown type', { refundType: 'CASH', refundAmount: 10 }, 400, /refundType must be one of/],
  ];
  for (const [name, body, status, expected] of cases) {
    await t.test(name, async () => {
      const { ret } = await returnAt(live.api, 'INSPECTING');
      const res = await live.api.post('/refunds', { returnId: ret.id, approvedBy: 'Ines', ...body });
      assert.equal(res.status, status, res.text);
      if (status === 201) {
        assert.equal(res.json.netRefund, expected);
        const after = await expectStatus(live.api.get(`/returns/${ret.id}`), 200);
        assert.equal(after.status, 'APPROVED');
        assert.equal(after.refundAmount, body.refundAmount);
      } else {
        if (expected instanceof RegExp) assert.match(res.json.error, expected);
        else assert.equal(res.json.error, expected);
        assert.equal((await expectStatus(live.api.get(`/returns/${ret.id}`), 200)).status, 'INSPECTING');
      }
    });
  }
});

test('a denial keeps the decision visible as a cancelled refund of nothing', async () => {
  const { ret } = await returnAt(live.api, 'INSPECTING');
  const refund = await expectStatus(live.api.post('/refunds/deny', { returnId: ret.id, reason: 'Denied via UI' }), 201);
  assert.deepEqual(
    [refund.refundType, refund.status, refund.refundAmount, refund.netRefund, refund.notes],
    ['NONE', 'CANCELLED', 0, 0, 'Denied via UI'],
  );
  assert.equal((await expectStatus(live.api.get(`/returns/${ret.id}`), 200)).status, 'DENIED');
  const conflict = await live.api.post('/refunds/full', { returnId: ret.id, approvedBy: 'I', includeShipping: false });
  assert.equal(conflict.status, 409);
  assert.equal((await expectStatus(live.api.put(`/returns/${ret.id}`, { status: 'DISPOSED' }), 200)).status, 'DISPOSED');
});

test('an approved refund is paid once; a second processing is refused', async () => {
  const { refund } = await returnAt(live.api, 'APPROVED');
  const pending = await expectStatus(live.api.get('/refunds?status=APPROVED'), 200);
  assert.ok(pending.some((r) => r.refundId === refund.refundId));
  await expectStatus(live.api.post(`/refunds/${refund.refundId}/process`, { processedBy: 'Tom', refundMethod: 'Check' }), 200);
  const again = await live.api.post(`/refunds/${refund.refundId}/process`, { processedBy: 'Tom' });
  assert.equal(again.status, 409);
  assert.equal(again.json.error, `Refund ${refund.refundId} is PROCESSED; only an APPROVED refund can be processed`);
  const cancelled = (await expectStatus(live.api.get('/refunds?status=CANCELLED&limit=1000'), 200))[0];
  if (cancelled) {
    const res = await live.api.post(`/refunds/${cancelled.refundId}/process`, { processedBy: 'Tom' });
    assert.equal(res.status, 409);
  }
});

test('the refund method must be one of the offered methods', async () => {
  const { refund } = await returnAt(live.api, 'APPROVED');
  const res = await live.api.post(`/refunds/${refund.refundId}/process`, { processedBy: 'Tom', refundMethod: 'Bitcoin' });
  assert.equal(res.status, 400);
  assert.match(res.json.error, /^refundMethod must be one of: Original Payment, PayPal/);
});
