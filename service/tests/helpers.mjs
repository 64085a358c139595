// Shared by the service tests: a small client and builders that drive a return along the
// workflow through the real endpoints.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { logEntries, serviceRequest as rawServiceRequest, startService } from '../../e2e/lib/service.mjs';
import { checkAnswer } from './api-document.mjs';

export { logEntries, startService };

/**
 * One request, as e2e/lib/service.mjs sends it, whose answer must agree with the interface
 * document (service/api/openapi.json): a drifted answer fails the test that received it.
 * `unchecked: true` is for the few tests that ask for what no client should (a half-read stream).
 */
export async function serviceRequest(service, method, path, options = {}) {
  const res = await rawServiceRequest(service, method, path, options);
  if (!options.unchecked) checkAnswer(method, new URL(service.baseUrl + path).pathname, res);
  return res;
}

export function client(service) {
  const call = (method) => (path, body, options = {}) => serviceRequest(service, method, path, { body, ...options });
  return { get: call('GET'), post: call('POST'), put: call('PUT'), del: call('DELETE'), options: call('OPTIONS') };
}

/** Asserts the status and answers the JSON body. */
export async function expectStatus(promise, status) {
  const res = await promise;
  assert.equal(res.status, status, `expected ${status}, got ${res.status}: ${res.text}`);
  return res.json;
}

export const NEW_RETURN = Object.freeze({
  type: 'CUSTOMER_RETURN',
  customerName: 'Avery Whitaker',
  customerEmail: 'avery@example.com',
  orderId: 'ORD-1001',
  reason: 'DEFECTIVE',
  reasonDetails: 'Stops after a minute',
  originalPrice: 129.99,
  notes: 'Fragile',
});

/** Stages a return can be brought to, in workflow order. */
export const STAGES = ['RMA_ISSUED', 'IN_TRANSIT', 'RECEIVED', 'INSPECTING', 'APPROVED', 'REFUNDED', 'RESTOCKED'];

/**
 * Creates a return and walks it to `stage`; answers {ret, rma, inspection, refund} as they
 * were last answered by the service.
 */
export async function returnAt(api, stage, overrides = {}) {
  const target = STAGES.indexOf(stage);
  assert.ok(target >= 0, `unknown stage ${stage}`);
  const out = {};
  out.ret = await expectStatus(api.post('/returns', { ...NEW_RETURN, ...overrides }), 201);
  const key = out.ret.rmaNumber;
  if (target >= 1) {
    out.ret = await expectStatus(
      api.put(`/returns/${out.ret.id}`, { returnCarrier: 'UPS', returnTrackingNumber: '1Z999AA10123456784' }),
      200,
    );
  }
  if (target >= 2) out.rma = await expectStatus(api.post(`/rmas/${key}/receive`, { receivedBy: 'Dana' }), 200);
  if (target >= 3)
    out.inspection = await expectStatus(
      api.post('/inspections/quick', { returnId: out.ret.id, inspectedBy: 'Marcus', grade: 'B' }),
      201,
    );
  if (target >= 4)
    out.refund = await expectStatus(api.post('/refunds/full', { returnId: out.ret.id, approvedBy: 'Ines', includeShipping: false }), 201);
  if (target >= 5)
    out.refund = await expectStatus(api.post(`/refunds/${out.refund.refundId}/process`, { processedBy: 'Tom' }), 200);
  if (target >= 6) out.ret = await expectStatus(api.put(`/returns/${out.ret.id}`, { status: 'RESTOCKED' }), 200);
  if (target >= 2) out.ret = await expectStatus(api.get(`/returns/${out.ret.id}`), 200);
  return out;
}

export const ISO_UTC = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

/** Starts one service for the tests of a file; `live.service` and `live.api` once started. */
export function useService(options = {}) {
  const live = {};
  before(async () => {
    live.service = await startService(options);
    live.api = client(live.service);
  });
  after(() => live.service?.stop());
  return live;
}
