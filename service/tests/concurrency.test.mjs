// Two desks racing on one record: exactly one succeeds, the other gets 409.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { expectStatus, returnAt, startService, useService } from './helpers.mjs';

const live = useService();

async function race(actions) {
  const results = await Promise.all(actions.map((a) => a()));
  return results.map((r) => r.status).sort();
}

test('two receipts of one RMA: one succeeds', async () => {
  for (let round = 0; round < 5; round++) {
    const { ret } = await returnAt(live.api, 'IN_TRANSIT');
    const receive = (who) => () => live.api.post(`/rmas/${ret.rmaNumber}/receive`, { receivedBy: who });
    assert.deepEqual(await race([receive('Dana'), receive('Marcus'), receive('Ines')]), [200, 409, 409]);
    const stats = await expectStatus(live.api.get('/returns/stats'), 200);
    assert.equal(stats.byStatus.RECEIVED, round + 1);
  }
});

test('two processings of one refund: one succeeds and money is paid once', async () => {
  for (let round = 0; round < 5; round++) {
    const { refund } = await returnAt(live.api, 'APPROVED');
    const pay = (who) => () => live.api.post(`/refunds/${refund.refundId}/process`, { processedBy: who });
    assert.deepEqual(await race([pay('Tom'), pay('Yuki'), pay('Tom')]), [200, 409, 409]);
    const stats = await expectStatus(live.api.get('/refunds/stats'), 200);
    assert.equal(stats.totalRefunds, round + 1);
    assert.equal(stats.totalAmount, Math.round((round + 1) * 129.99 * 100) / 100);
  }
});

test('two approvals of one return: one refund only', async () => {
  const { ret } = await returnAt(live.api, 'INSPECTING');
  const approve = () => live.api.post('/refunds/full', { returnId: ret.id, approvedBy: 'Ines', includeShipping: false });
  const deny = () => live.api.post('/refunds/deny', { returnId: ret.id, reason: 'no' });
  assert.deepEqual(await race([approve, deny, approve]), [201, 409, 409]);
  const refunds = await expectStatus(live.api.get('/refunds?limit=1000'), 200);
  assert.equal(refunds.filter((r) => r.rmaNumber === ret.rmaNumber).length, 1);
});
