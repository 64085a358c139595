// The final state of a history run, read from a clean service on the run's database once
// every client has stopped: each record the audit trail names (through the real endpoints),
// the RMA list, the four statistics, and the audit trail itself.
import { serviceRequest } from '../../../e2e/lib/service.mjs';

async function inBatches(items, width, fn) {
  const out = [];
  for (let i = 0; i < items.length; i += width) {
    out.push(...(await Promise.all(items.slice(i, i + width).map(fn))));
  }
  return out;
}

async function getJson(service, path) {
  const res = await serviceRequest(service, 'GET', path);
  if (res.status !== 200 && res.status !== 404) {
    throw new Error(`GET ${path} answered ${res.status}: ${res.text.slice(0, 200)}`);
  }
  return res.status === 200 ? res.json : null;
}

/** → {audit, returns: {id: record|null}, rmas: [..], refunds: {refundId: record|null}, inspections: {..}, stats} */
export async function readSnapshot(service, audit) {
  const returnIds = [...new Set(audit.map((e) => e.returnId).filter((id) => id !== null))].sort((a, b) => a - b);
  const numbers = (prefix) => [...new Set(audit.flatMap((e) => e.records.split(' ')).filter((n) => n.startsWith(prefix)))];
  const returns = {};
  await inBatches(returnIds, 8, async (id) => {
    returns[id] = await getJson(service, `/returns/${id}`);
  });
  const refunds = {};
  await inBatches(numbers('REF-'), 8, async (key) => {
    refunds[key] = await getJson(service, `/refunds/${key}`);
  });
  const inspections = {};
  await inBatches(numbers('INS-'), 8, async (key) => {
    inspections[key] = await getJson(service, `/inspections/${key}`);
  });
  const rmas = await getJson(service, '/rmas');
  const stats = {
    returns: await getJson(service, '/returns/stats'),
    rmas: await getJson(service, '/rmas/stats'),
    refunds: await getJson(service, '/refunds/stats'),
    inspections: await getJson(service, '/inspections/stats'),
  };
  return { audit, returns, rmas, refunds, inspections, stats };
}
