// The workflow actions the history clients send, and one client's loop. Every request that can
// carry a free text carries a tag unique to the request (`~c3n57~`): the service copies it into
// the audit trail (as the person named or inside the request body), which is how the checker
// ties each audit entry to the request that caused it. Extend and delete carry no free text;
// the checker matches those by return and day count.
import { serviceRequest } from '../../../e2e/lib/service.mjs';

/** Prices above this stay REQUESTED until an RMA is issued by hand (the run starts the service with it). */
export const REVIEW_ABOVE = 900;

const REASONS = ['DEFECTIVE', 'WRONG_ITEM', 'NOT_AS_DESCRIBED', 'CHANGED_MIND', 'ARRIVED_LATE',
  'DAMAGED_IN_SHIPPING', 'MISSING_PARTS', 'OTHER'];
const TYPES = ['CUSTOMER_RETURN', 'SUPPLIER_RETURN', 'INTERNAL_RETURN'];
const GRADES = ['A', 'B', 'C', 'D', 'F'];
const CARRIERS = ['UPS', 'FedEx', 'DHL', 'Royal Mail'];

/**
 * The actions, each: which return it wants (`from`: the last statuses it could start from in a
 * sensible order) and the request it makes for a target {id, rmaNumber, refundId}.
 * `traced`: how the audit trail names it; `tagged`: the tag reaches the audit trail.
 */
export const ACTIONS = {
  create: {
    traced: 'return.create', tagged: true, from: null,
    request: (t, tag, rnd) => {
      const price = rnd.chance(0.15) ? 900 + rnd.int(1, 500) + rnd.int(0, 99) / 100 : rnd.int(5, 800) + rnd.int(0, 99) / 100;
      return ['POST', '/returns', {
        type: rnd.pick(TYPES), reason: rnd.pick(REASONS), originalPrice: price,
        shippingCost: rnd.int(0, 20), customerName: `Customer ${tag}`, notes: tag,
      }];
    },
  },
  issue: {
    traced: 'rma.issue', tagged: true, from: ['REQUESTED'],
    request: (t, tag) => ['POST', '/rmas', { returnId: t.id, authorizedBy: tag }],
  },
  track: {
    traced: 'return.update', tagged: true, from: ['RMA_ISSUED', 'IN_TRANSIT'],
    request: (t, tag, rnd) => ['PUT', `/returns/${t.id}`, { returnCarrier: rnd.pick(CARRIERS), returnTrackingNumber: tag }],
  },
  edit: {
    traced: 'return.update', tagged: true, from: null,
    request: (t, tag) => ['PUT', `/returns/${t.rmaNumber}`, { notes: tag }],
  },
  finish: {
    traced: 'return.update', tagged: true, from: ['REFUNDED', 'DENIED'],
    request: (t, tag, rnd) => ['PUT', `/returns/${t.id}`, { status: rnd.pick(['RESTOCKED', 'DISPOSED']), orderId: tag }],
  },
  delete: {
    traced: 'return.delete', tagged: false, from: ['REQUESTED', 'RMA_ISSUED', 'IN_TRANSIT'],
    request: (t) => ['DELETE', `/returns/${t.id}`, undefined],
  },
  receive: {
    traced: 'rma.receive', tagged: true, from: ['RMA_ISSUED', 'IN_TRANSIT'],
    request: (t, tag) => ['POST', `/rmas/${t.rmaNumber}/receive`, { receivedBy: tag, returnLocation: 'Dock B' }],
  },
  inspect: {
    traced: 'inspection.create', tagged: true, from: ['RECEIVED'],
    request: (t, tag, rnd) => (rnd.chance(0.5)
      ? ['POST', '/inspections/quick', { returnId: t.id, inspectedBy: tag, grade: rnd.pick(GRADES) }]
      : ['POST', '/inspections', {
        returnId: t.rmaNumber, inspectedBy: tag, grade: rnd.pick(GRADES), isFunctional: rnd.chance(0.7),
        hasOriginalPackaging: rnd.chance(0.5), hasAllAccessories: rnd.chance(0.5), hasPhysicalDamage: rnd.chance(0.3),
        recommendedDisposition: rnd.pick(['RESTOCK', 'REFURBISH', 'SALVAGE', 'DISPOSE']),
      }]),
  },
  approve: {
    traced: 'refund.approve', tagged: true, from: ['INSPECTING'],
    request: (t, tag, rnd) => (rnd.chance(0.5)
      ? ['POST', '/refunds/full', { returnId: t.id, approvedBy: tag, includeShipping: rnd.chance(0.5) }]
      : ['POST', '/refunds', { returnId: t.id, approvedBy: tag, refundType: rnd.pick(['PARTIAL', 'STORE_CREDIT']),
        refundAmount: rnd.int(1, 5), restockingFee: rnd.chance(0.5) ? 1 : 0, shippingRefund: rnd.int(0, 3) }]),
  },
  deny: {
    traced: 'refund.deny', tagged: true, from: ['INSPECTING'],
    request: (t, tag) => ['POST', '/refunds/deny', { returnId: t.id, reason: tag }],
  },
  process: {
    traced: 'refund.process', tagged: true, from: ['APPROVED'],
    request: (t, tag) => ['POST', `/refunds/${t.refundId ?? 'REF-2026-999999'}/process`, { processedBy: tag, transactionId: tag }],
  },
  extend: {
    traced: 'rma.extend', tagged: false, from: ['RMA_ISSUED', 'IN_TRANSIT'],
    request: (t, tag, rnd) => ['POST', `/rmas/${t.rmaNumber}/extend`, { days: rnd.int(1, 365) }],
  },
  cancel: {
    traced: 'rma.cancel', tagged: true, from: ['RMA_ISSUED', 'IN_TRANSIT'],
    request: (t, tag) => ['POST', `/rmas/${t.rmaNumber}/cancel`, { reason: tag }],
  },
  // Reads between the writes, as a desk makes them: they change nothing and are not checked,
  // but they load the service as the desks do (lists, queues, search, statistics).
  read: {
    traced: null, tagged: false, from: null, read: true,
    request: (t, tag, rnd) => ['GET', rnd.pick([
      '/returns?limit=50', '/returns/awaiting-inspection', '/returns/awaiting-refund', '/rmas', '/refunds?limit=20',
      '/returns/stats', '/refunds/stats', `/returns/search?q=${encodeURIComponent(t.rmaNumber ?? 'RMA')}`,
      '/returns/pending?limit=50', '/inspections/stats', '/rmas/stats',
    ]), undefined],
  },
  // Input the service must refuse whatever the record's state: it may never leave a trace.
  badApprove: {
    traced: 'refund.approve', tagged: true, from: ['INSPECTING'], bad: true,
    request: (t, tag) => ['POST', '/refunds', { returnId: t.id, approvedBy: tag, refundType: 'PARTIAL', refundAmount: -3 }],
  },
  badReceive: {
    traced: 'rma.receive', tagged: true, from: ['RMA_ISSUED'], bad: true,
    request: (t, tag) => ['POST', `/rmas/${t.rmaNumber}/receive`, { receivedBy: tag, color: 'red' }],
  },
};

const NEXT_STEPS = Object.entries(ACTIONS).filter(([, a]) => a.from && !a.bad);
const ANY_BUT_CREATE = Object.keys(ACTIONS).filter((a) => a !== 'create' && a !== 'read');

/** The outcome of a request that got no answer: refused connections never reached the service. */
function failureOutcome(error) {
  return error?.code === 'ECONNREFUSED' ? 'refused' : 'indeterminate';
}

/**
 * One client: until `until()` is false, picks an action (half the time the next sensible step
 * of a known return, half the time any action on any known return) and records it in `history`.
 * `harness.current()` waits for a running service.
 */
export async function runClient({ client, rnd, harness, pool, history, until, maxReturns = Infinity, steady = false }) {
  let n = 0;
  while (until()) {
    n += 1;
    const tag = `~c${client}n${n}~`;
    let name;
    let target = {};
    if (pool.length === 0 || (rnd.chance(0.12) && pool.length < maxReturns)) {
      name = 'create';
    } else if (steady && pool.length >= maxReturns) {
      // The data no longer changes: reads and requests the service must refuse, so that the
      // service's memory can be watched under load without the database growing.
      target = pickTarget(rnd, pool);
      name = rnd.pick(['read', 'read', 'badApprove', 'badReceive']);
    } else if (rnd.chance(0.1)) {
      target = pickTarget(rnd, pool);
      name = 'read';
    } else if (rnd.chance(0.5)) {
      target = pickTarget(rnd, pool);
      const fitting = NEXT_STEPS.filter(([, a]) => a.from.includes(target.status));
      name = fitting.length ? rnd.pick(fitting)[0] : 'edit';
    } else {
      target = pickTarget(rnd, pool);
      name = rnd.pick(ANY_BUT_CREATE);
    }
    const [method, path, body] = ACTIONS[name].request(target, tag, rnd);
    const service = await harness.current();
    if (!service) break;
    const entry = { client, tag, action: name, method, path, body, returnId: target.id ?? null, sentAt: Date.now() };
    try {
      const res = await serviceRequest(service, method, path, { body });
      if (name === 'read') {
        // Only the status is kept: a read's answer can be long, and nothing checks it.
        history.push({ ...entry, status: res.status, outcome: res.status === 200 ? 'ok' : 'error', answeredAt: Date.now() });
        continue;
      }
      entry.status = res.status;
      entry.outcome = res.status >= 200 && res.status < 300 ? 'ok' : 'error';
      entry.answer = brief(res.json) ?? res.text.slice(0, 300);
      learn(pool, name, target, res);
    } catch (e) {
      entry.outcome = failureOutcome(e);
      entry.failure = e.code ?? e.message;
    }
    entry.answeredAt = Date.now();
    history.push(entry);
  }
}

/** Mostly a recent return, so that a long run keeps walking returns through the workflow. */
function pickTarget(rnd, pool) {
  return rnd.chance(0.8) ? pool[pool.length - 1 - rnd.int(0, Math.min(pool.length, 200) - 1)] : rnd.pick(pool);
}

/** What the checker needs of an answer: keys, numbers, status; a long run keeps little else. */
function brief(json) {
  if (!json || typeof json !== 'object' || Array.isArray(json)) return json;
  const keep = ['error', 'id', 'returnId', 'rmaNumber', 'refundId', 'inspectionId', 'status', 'type', 'expiresAt'];
  return Object.fromEntries(keep.filter((k) => k in json).map((k) => [k, json[k]]));
}

/** Keeps the client-side picture of the returns it knows, from answers only. */
function learn(pool, name, target, res) {
  const body = res.json;
  if (res.status === 201 && name === 'create') {
    pool.push({ id: body.id, rmaNumber: body.rmaNumber, status: body.status });
    return;
  }
  if (res.status >= 300 || !body) return;
  if (body.returnId !== undefined && body.refundId && body.status === 'APPROVED') target.refundId = body.refundId;
  const next = {
    issue: 'RMA_ISSUED', receive: 'RECEIVED', inspect: 'INSPECTING', approve: 'APPROVED', deny: 'DENIED', process: 'REFUNDED',
  }[name];
  if (next) target.status = next;
  else if (name === 'cancel') target.status = 'DENIED';
  else if (name === 'delete') target.status = 'DELETED';
  else if (body.status && body.rmaNumber && body.type) target.status = body.status;
}
