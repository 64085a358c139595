// The record shapes the interface relies on, as assertions.
import assert from 'node:assert/strict';
import { ISO_UTC } from './helpers.mjs';

const RETURN_STATUSES = ['REQUESTED', 'RMA_ISSUED', 'IN_TRANSIT', 'RECEIVED', 'INSPECTING', 'APPROVED', 'DENIED', 'REFUNDED', 'RESTOCKED', 'DISPOSED'];
const REASONS = ['DEFECTIVE', 'WRONG_ITEM', 'NOT_AS_DESCRIBED', 'CHANGED_MIND', 'ARRIVED_LATE', 'DAMAGED_IN_SHIPPING', 'MISSING_PARTS', 'OTHER'];
const GRADES = ['A', 'B', 'C', 'D', 'F'];

function isAmount(v) {
  return typeof v === 'number' && Number.isFinite(v) && Math.round(v * 100) === Math.round(v * 100 * 1e6) / 1e6;
}

function fields(record, checks) {
  assert.equal(typeof record, 'object');
  for (const [name, check] of Object.entries(checks)) {
    const optional = name.endsWith('?');
    const key = optional ? name.slice(0, -1) : name;
    if (optional && (record[key] === undefined || record[key] === null)) continue;
    assert.ok(key in record, `missing ${key} in ${JSON.stringify(record)}`);
    assert.ok(check(record[key]), `bad ${key}: ${JSON.stringify(record[key])}`);
  }
}

const text = (v) => typeof v === 'string';
const iso = (v) => typeof v === 'string' && ISO_UTC.test(v);
const count = (v) => Number.isInteger(v) && v >= 0;
const flag = (v) => typeof v === 'boolean';
const oneOf = (list) => (v) => list.includes(v);
const codeMap = (codes) => (m) =>
  typeof m === 'object' && JSON.stringify(Object.keys(m)) === JSON.stringify(codes) && Object.values(m).every(count);

export const shapes = {
  return: (r) =>
    fields(r, {
      id: count, rmaNumber: (v) => /^RMA-\d{4}-\d{6}$/.test(v), status: oneOf(RETURN_STATUSES),
      type: oneOf(['CUSTOMER_RETURN', 'SUPPLIER_RETURN', 'INTERNAL_RETURN']), reason: oneOf(REASONS),
      originalPrice: isAmount, createdAt: iso, updatedAt: iso, 'refundAmount?': isAmount, 'restockingFee?': isAmount,
      'customerName?': text, 'customerEmail?': text, 'receivedAt?': iso, 'inspectedAt?': iso, 'conditionOnReturn?': text,
    }),
  rma: (r) =>
    fields(r, {
      id: count, rmaNumber: (v) => /^RMA-\d{4}-\d{6}$/.test(v), status: oneOf(['ACTIVE', 'USED', 'EXPIRED', 'CANCELLED']),
      authorizedAt: iso, authorizedBy: text, expiresAt: iso, 'carrier?': oneOf(['USPS', 'UPS', 'FEDEX', 'DHL', 'OTHER']),
      'returnTrackingNumber?': text, 'returnInstructions?': text, 'specialHandling?': text,
    }),
  inspection: (r) =>
    fields(r, {
      id: count, inspectionId: (v) => /^INS-\d{4}-\d{6}$/.test(v), rmaNumber: text, inspectedBy: text, inspectedAt: iso,
      grade: oneOf(GRADES), isFunctional: flag, hasOriginalPackaging: flag, hasAllAccessories: flag, hasPhysicalDamage: flag,
      recommendedDisposition: oneOf(['RESTOCK', 'REFURBISH', 'SALVAGE', 'DISPOSE', 'RETURN_TO_SUPPLIER']),
    }),
  refund: (r) =>
    fields(r, {
      id: count, refundId: (v) => /^REF-\d{4}-\d{6}$/.test(v), rmaNumber: text,
      status: oneOf(['PENDING', 'APPROVED', 'PROCESSED', 'FAILED', 'CANCELLED']),
      refundType: oneOf(['FULL', 'PARTIAL', 'STORE_CREDIT', 'REPLACEMENT', 'NONE']), createdAt: iso,
      originalAmount: isAmount, refundAmount: isAmount, netRefund: isAmount, 'restockingFee?': isAmount,
      'shippingRefund?': isAmount, 'approvedBy?': text, 'approvedAt?': iso, 'processedBy?': text, 'processedAt?': iso,
    }),
  returnStats: (s) =>
    fields(s, {
      totalReturns: count, receivedToday: count, inInspection: count, byStatus: codeMap(RETURN_STATUSES),
      byReason: codeMap(REASONS), 'avgProcessingDays?': (v) => typeof v === 'number' && v >= 0,
      totalRefunded: isAmount, totalRestockingFees: isAmount,
    }),
  rmaStats: (s) => fields(s, { activeRMAs: count, totalIssued: count, 'avgDaysToReturn?': (v) => typeof v === 'number' }),
  refundStats: (s) =>
    fields(s, { pendingAmount: isAmount, processedToday: count, avgRefundAmount: isAmount, totalRefunds: count, totalAmount: isAmount }),
  inspectionStats: (s) =>
    fields(s, {
      todayCount: count, byGrade: codeMap(GRADES), totalInspections: count,
      'functionalRate?': (v) => typeof v === 'number' && v >= 0 && v <= 100,
    }),
  validation: (v) => fields(v, { rmaNumber: text, valid: flag, status: text, expiresAt: iso }),
  health: (h) => fields(h, { status: (v) => v === 'ok', version: text, store: text }),
};

export const listOf = (shape) => (list) => {
  assert.ok(Array.isArray(list), `expected an array, got ${JSON.stringify(list)}`);
  for (const item of list) shape(item);
};
