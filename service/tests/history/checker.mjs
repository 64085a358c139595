// Checks a recorded history against the final state. A request is acknowledged (2xx),
// answered with an error, refused (the connection never reached the service) or indeterminate
// (its answer was lost to a kill: it may or may not have happened, nothing else). The verdict is
// a list of anomalies; an empty list is a pass.
import { ACTIONS, REVIEW_ABOVE } from './actions.mjs';

const DAY_MS = 86_400_000;
const TAG = /~c\d+n\d+~/g;
const BEFORE_RECEIPT = ['REQUESTED', 'RMA_ISSUED', 'IN_TRANSIT'];
const STATUSES = ['REQUESTED', 'RMA_ISSUED', 'IN_TRANSIT', 'RECEIVED', 'INSPECTING', 'APPROVED', 'DENIED', 'REFUNDED',
  'RESTOCKED', 'DISPOSED'];
const REASONS = ['DEFECTIVE', 'WRONG_ITEM', 'NOT_AS_DESCRIBED', 'CHANGED_MIND', 'ARRIVED_LATE', 'DAMAGED_IN_SHIPPING',
  'MISSING_PARTS', 'OTHER'];
const GRADES = ['A', 'B', 'C', 'D', 'F'];
const UNTAGGED = new Set(Object.values(ACTIONS).filter((a) => !a.tagged && !a.read).map((a) => a.traced));

const cents = (dollars) => Math.round((dollars ?? 0) * 100);
const parse = (text) => {
  try {
    return JSON.parse(text ?? 'null') ?? {};
  } catch {
    return {};
  }
};
const tagsIn = (entry) => [...new Set(`${entry.actor ?? ''} ${entry.body ?? ''}`.match(TAG) ?? [])];

/**
 * checkHistory(history, snapshot, {rmaDays, outage}) → [{kind, detail}]
 * history: the recorded requests ({tag, action, returnId, outcome, status, answer, body});
 * snapshot: readSnapshot's final state.
 * outage: [from, to] in ms since the epoch, while the database had no primary (a failover): a
 * read answered within it may be answered 503, as the service says it cannot reach the database
 * then; that holds for a read sent a moment before the kill too, whose statement met the dying
 * primary.
 */
export function checkHistory(fullHistory, snapshot, { rmaDays = 30, outage } = {}) {
  const anomalies = [];
  // Reads change nothing; a read that failed is a fault of its own.
  const history = fullHistory.filter((h) => !ACTIONS[h.action].read);
  const inOutage = (h) => outage && h.status === 503 && h.answeredAt >= outage[0] && h.answeredAt <= outage[1];
  for (const h of fullHistory) {
    if (ACTIONS[h.action].read && h.outcome === 'error' && !inOutage(h)) {
      anomalies.push({ kind: 'read failed', detail: `${h.method} ${h.path} answered ${h.status}` });
    }
  }
  const flag = (kind, detail) => anomalies.push({ kind, detail });
  const { audit } = snapshot;

  // 1. Requests against the audit trail.
  const byTag = new Map();
  for (const entry of audit) {
    const tags = tagsIn(entry);
    if (tags.length > 1) flag('audit entry of several requests', `audit ${entry.id} names ${tags.join(', ')}`);
    for (const tag of tags) {
      if (!byTag.has(tag)) byTag.set(tag, []);
      byTag.get(tag).push(entry);
    }
  }
  const requestOf = new Map(history.map((h) => [h.tag, h]));
  for (const h of history) {
    const action = ACTIONS[h.action];
    if (!action.tagged) continue;
    const traces = byTag.get(h.tag) ?? [];
    const where = `${h.action} ${h.tag} (${h.method} ${h.path})`;
    if (h.outcome === 'ok') {
      if (traces.length !== 1) {
        flag('acknowledged action not recorded once', `${where} answered ${h.status}, audit entries: ${traces.length}`);
        continue;
      }
      const [t] = traces;
      const expectedReturn = h.action === 'create' ? h.answer?.id : h.returnId;
      if (t.action !== action.traced || (expectedReturn != null && t.returnId !== expectedReturn)) {
        flag('acknowledged action recorded as another', `${where}: audit ${t.id} is ${t.action} on return ${t.returnId}`);
      }
    } else if (h.outcome === 'indeterminate') {
      if (traces.length > 1) flag('cut action recorded more than once', `${where}: ${traces.length} audit entries`);
    } else if (traces.length > 0) {
      flag('refused action left a trace', `${where} answered ${h.status ?? h.failure}: audit ${traces.map((t) => t.id).join(', ')}`);
    }
  }
  for (const [tag, traces] of byTag) {
    if (!requestOf.has(tag)) flag('audit entry of no request', `audit ${traces[0].id} (${traces[0].action}) names ${tag}`);
  }
  for (const entry of audit) {
    if (tagsIn(entry).length === 0 && !UNTAGGED.has(entry.action)) {
      flag('audit entry of no request', `audit ${entry.id} (${entry.action}) names no request`);
    }
  }
  // Extend and delete carry no tag: per return (and day count) the trail holds at least the
  // acknowledged ones and at most those plus the cut ones.
  const untagged = new Map();
  const bucket = (key) => untagged.get(key) ?? untagged.set(key, { ok: 0, cut: 0, traced: 0 }).get(key);
  for (const h of history) {
    if (ACTIONS[h.action].tagged) continue;
    const key = `${ACTIONS[h.action].traced} of return ${h.returnId}${h.body?.days ? ` by ${h.body.days} days` : ''}`;
    if (h.outcome === 'ok') bucket(key).ok += 1;
    if (h.outcome === 'indeterminate') bucket(key).cut += 1;
  }
  for (const entry of audit) {
    if (!UNTAGGED.has(entry.action) || tagsIn(entry).length) continue;
    const days = parse(entry.body).days;
    bucket(`${entry.action} of return ${entry.returnId}${days ? ` by ${days} days` : ''}`).traced += 1;
  }
  for (const [key, n] of untagged) {
    if (n.traced < n.ok || n.traced > n.ok + n.cut) {
      flag('untagged actions miscounted', `${key}: ${n.ok} acknowledged, ${n.cut} cut, ${n.traced} in the audit trail`);
    }
  }

  // 2. Each return's audit trail replayed through the workflow, against its final state.
  const rmaByNumber = new Map();
  for (const rma of snapshot.rmas ?? []) {
    if (rmaByNumber.has(rma.rmaNumber)) flag('number not unique', `RMA number ${rma.rmaNumber} on two RMAs`);
    rmaByNumber.set(rma.rmaNumber, rma);
  }
  const trails = new Map();
  for (const entry of audit) {
    if (entry.returnId === null) continue;
    if (!trails.has(entry.returnId)) trails.set(entry.returnId, []);
    trails.get(entry.returnId).push(entry);
  }
  for (const [id, trail] of trails) replayReturn(id, trail, snapshot, rmaByNumber, rmaDays, flag);

  // 3. Acknowledged actions visible in the records they changed.
  for (const h of history) {
    if (h.outcome !== 'ok') continue;
    const a = h.answer ?? {};
    const where = `${h.action} ${h.tag}`;
    const expect = (ok, what) => ok || flag('acknowledged action not in the final state', `${where}: ${what}`);
    if (h.action === 'create') {
      const r = snapshot.returns[a.id];
      const deleted = (trails.get(a.id) ?? []).some((e) => e.action === 'return.delete');
      expect(deleted ? r === null : r?.rmaNumber === a.rmaNumber, `return ${a.id} ${a.rmaNumber} is ${r ? r.rmaNumber : 'missing'}`);
    } else if (h.action === 'issue' || h.action === 'receive' || h.action === 'cancel') {
      const rma = rmaByNumber.get(a.rmaNumber);
      const field = { issue: 'authorizedBy', receive: 'receivedBy', cancel: 'cancelReason' }[h.action];
      expect(rma?.[field] === h.tag, `RMA ${a.rmaNumber} ${field} is ${rma?.[field]}`);
    } else if (h.action === 'inspect') {
      const i = snapshot.inspections[a.inspectionId];
      expect(i?.inspectedBy === h.tag, `inspection ${a.inspectionId} by ${i?.inspectedBy}`);
    } else if (h.action === 'approve' || h.action === 'deny' || h.action === 'process') {
      const f = snapshot.refunds[a.refundId];
      const ok = h.action === 'approve' ? f?.approvedBy === h.tag
        : h.action === 'deny' ? (f?.notes ?? '').includes(h.tag) && f.status === 'CANCELLED'
          : f?.processedBy === h.tag && f.status === 'PROCESSED';
      expect(ok, `refund ${a.refundId} is ${JSON.stringify(f && { status: f.status, approvedBy: f.approvedBy, processedBy: f.processedBy })}`);
    }
  }

  // 4. Numbers unique: among the records, and among acknowledged answers.
  const unique = (what, values) => {
    const seen = new Set();
    for (const v of values) {
      if (v == null) continue;
      if (seen.has(v)) flag('number not unique', `${what} ${v} given twice`);
      seen.add(v);
    }
  };
  const liveReturns = Object.values(snapshot.returns).filter(Boolean);
  unique('RMA number', liveReturns.map((r) => r.rmaNumber));
  unique('refund id', Object.values(snapshot.refunds).filter(Boolean).map((f) => f.refundId));
  unique('inspection id', Object.values(snapshot.inspections).filter(Boolean).map((i) => i.inspectionId));
  const acked = (name) => history.filter((h) => h.outcome === 'ok' && h.action === name).map((h) => h.answer);
  unique('acknowledged RMA number', acked('create').map((a) => a.rmaNumber));
  unique('acknowledged return id', acked('create').map((a) => a.id));
  unique('acknowledged refund id', [...acked('approve'), ...acked('deny')].map((a) => a.refundId));
  unique('acknowledged inspection id', acked('inspect').map((a) => a.inspectionId));

  // 5. Statistics against counts recomputed from the records.
  checkStats(snapshot, liveReturns, flag);
  return anomalies;
}

function replayReturn(id, trail, snapshot, rmaByNumber, rmaDays, flag) {
  const s = { status: null, rma: null, refund: null, refundId: null, deleted: false, extendDays: 0, tracking: undefined,
    receipts: 0, payments: 0, decisions: 0, inspections: 0, rmaNumber: null };
  const illegal = (entry, why) => flag('illegal audit trail', `return ${id}: audit ${entry.id} ${entry.action}: ${why}`);
  for (const entry of trail) {
    const body = parse(entry.body);
    const need = (ok, why) => {
      if (!ok) illegal(entry, `${why} (status ${s.status}, RMA ${s.rma}, refund ${s.refund})`);
      return ok;
    };
    if (entry.action !== 'return.create' && !need(s.status !== null && !s.deleted, 'no live return')) continue;
    switch (entry.action) {
      case 'return.create':
        if (!need(s.status === null, 'created twice')) break;
        s.rmaNumber = entry.records.split(' ')[0];
        s.status = body.originalPrice > REVIEW_ABOVE ? 'REQUESTED' : 'RMA_ISSUED';
        s.rma = s.status === 'RMA_ISSUED' ? 'ACTIVE' : null;
        break;
      case 'rma.issue':
        if (need(s.status === 'REQUESTED', 'RMA issued outside REQUESTED')) Object.assign(s, { status: 'RMA_ISSUED', rma: 'ACTIVE' });
        break;
      case 'return.update':
        if (body.status && body.status !== s.status) {
          if (need(['REFUNDED', 'DENIED'].includes(s.status), `marked ${body.status}`)) s.status = body.status;
        }
        if (body.returnTrackingNumber !== undefined) s.tracking = body.returnTrackingNumber || undefined;
        if (('returnTrackingNumber' in body || 'returnCarrier' in body) && s.status === 'RMA_ISSUED' && s.tracking) {
          s.status = 'IN_TRANSIT';
        }
        break;
      case 'return.delete':
        if (need(BEFORE_RECEIPT.includes(s.status), 'deleted after receipt')) {
          s.deleted = true;
          if (s.rma === 'ACTIVE') s.rma = 'CANCELLED';
        }
        break;
      case 'rma.receive':
        s.receipts += 1;
        if (need(s.rma === 'ACTIVE' && ['RMA_ISSUED', 'IN_TRANSIT'].includes(s.status), 'received')) {
          Object.assign(s, { status: 'RECEIVED', rma: 'USED' });
        }
        break;
      case 'rma.extend':
        if (need(s.rma === 'ACTIVE', 'extended')) s.extendDays += body.days;
        break;
      case 'rma.cancel':
        if (need(s.rma === 'ACTIVE', 'cancelled')) {
          s.rma = 'CANCELLED';
          if (BEFORE_RECEIPT.includes(s.status)) s.status = 'DENIED';
        }
        break;
      case 'inspection.create':
        s.inspections += 1;
        if (need(s.status === 'RECEIVED', 'inspected')) s.status = 'INSPECTING';
        break;
      case 'refund.approve':
      case 'refund.deny': {
        s.decisions += 1;
        const approve = entry.action === 'refund.approve';
        if (need(s.status === 'INSPECTING' && s.refund === null, 'refund decided')) {
          s.status = approve ? 'APPROVED' : 'DENIED';
          s.refund = approve ? 'APPROVED' : 'CANCELLED';
          s.refundId = entry.records.split(' ')[1];
        }
        break;
      }
      case 'refund.process':
        s.payments += 1;
        if (need(s.refund === 'APPROVED' && s.status === 'APPROVED', 'paid')) Object.assign(s, { status: 'REFUNDED', refund: 'PROCESSED' });
        break;
      default:
        illegal(entry, 'unknown action');
    }
  }
  if (s.receipts > 1) flag('received twice', `return ${id} received ${s.receipts} times`);
  if (s.payments > 1) flag('paid twice', `return ${id} paid ${s.payments} times`);
  if (s.decisions > 1 || s.inspections > 1) flag('decided twice', `return ${id}: ${s.inspections} inspections, ${s.decisions} refund decisions`);

  const r = snapshot.returns[id];
  const where = `return ${id} ${s.rmaNumber}`;
  const differ = (what) => flag('final state differs from the audit trail', `${where}: ${what}`);
  if (s.deleted || s.status === null) {
    if (r) differ(`audit trail ends ${s.deleted ? 'deleted' : 'without a creation'}, service shows ${r.status}`);
  } else if (!r) {
    differ(`audit trail ends ${s.status}, service has no such return`);
  } else {
    if (r.status !== s.status) differ(`audit trail ends ${s.status}, service shows ${r.status}`);
    if (r.returnTrackingNumber !== s.tracking) differ(`tracking ${r.returnTrackingNumber} after the trail's ${s.tracking}`);
  }
  const rma = rmaByNumber.get(s.rmaNumber);
  if ((rma?.status ?? null) !== s.rma) differ(`RMA ends ${s.rma} in the audit trail, service shows ${rma?.status ?? 'none'}`);
  if (rma && Date.parse(rma.expiresAt) - Date.parse(rma.authorizedAt) !== (rmaDays + s.extendDays) * DAY_MS) {
    differ(`RMA valid ${(Date.parse(rma.expiresAt) - Date.parse(rma.authorizedAt)) / DAY_MS} days, audit trail says ${rmaDays + s.extendDays}`);
  }
  if (s.refundId && snapshot.refunds[s.refundId]?.status !== s.refund) {
    differ(`refund ${s.refundId} ends ${s.refund} in the audit trail, service shows ${snapshot.refunds[s.refundId]?.status}`);
  }
}

function checkStats(snapshot, liveReturns, flag) {
  const { stats } = snapshot;
  const refunds = Object.values(snapshot.refunds).filter(Boolean);
  const inspections = Object.values(snapshot.inspections).filter(Boolean);
  const count = (items, pred) => items.filter(pred).length;
  const sum = (items, pred) => items.filter(pred).reduce((t, f) => t + cents(f.netRefund), 0);
  const processed = (f) => f.status === 'PROCESSED';
  const expected = {
    'returns.totalReturns': liveReturns.length,
    'returns.inInspection': count(liveReturns, (r) => r.status === 'RECEIVED'),
    'returns.totalRefunded': sum(refunds, processed),
    'returns.totalRestockingFees': refunds.filter(processed).reduce((t, f) => t + cents(f.restockingFee), 0),
    'rmas.activeRMAs': count(snapshot.rmas, (m) => m.status === 'ACTIVE'),
    'rmas.totalIssued': snapshot.rmas.length,
    'refunds.pendingAmount': sum(refunds, (f) => f.status === 'APPROVED'),
    'refunds.totalRefunds': count(refunds, processed),
    'refunds.totalAmount': sum(refunds, processed),
    'inspections.totalInspections': inspections.length,
  };
  for (const s of STATUSES) expected[`returns.byStatus.${s}`] = count(liveReturns, (r) => r.status === s);
  for (const s of REASONS) expected[`returns.byReason.${s}`] = count(liveReturns, (r) => r.reason === s);
  for (const g of GRADES) expected[`inspections.byGrade.${g}`] = count(inspections, (i) => i.grade === g);
  const money = /Refunded|Fees|Amount/;
  for (const [path, want] of Object.entries(expected)) {
    const got = path.split('.').reduce((o, k) => o?.[k], stats);
    const value = money.test(path) ? cents(got) : got;
    if (value !== want) flag('statistics differ from the records', `${path} is ${got}, the records give ${money.test(path) ? want / 100 : want}`);
  }
}
