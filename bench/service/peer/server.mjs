// The comparison peer: a plain Node HTTP server with better-sqlite3 answering the return list
// (and the return statistics, computed with ordinary aggregate queries) from the same file.
import http from 'node:http';
import Database from 'better-sqlite3';

const [dbPath, port] = process.argv.slice(2);
const db = new Database(dbPath, { readonly: true });
const list = db.prepare(
  `SELECT id, rma_number, status, type, reason, reason_details, customer_name, customer_email, order_id,
          original_price, shipping_cost, refund_amount, restocking_fee, condition_on_return,
          return_tracking_number, return_carrier, notes, created_at, updated_at, received_at, inspected_at
     FROM returns WHERE deleted = 0 ORDER BY id DESC LIMIT ?`,
);
const byStatus = db.prepare('SELECT status, count(*) AS n FROM returns WHERE deleted = 0 GROUP BY status');
const byReason = db.prepare('SELECT reason, count(*) AS n FROM returns WHERE deleted = 0 GROUP BY reason');

const dollars = (c) => (c === null ? undefined : c / 100);
const iso = (t) => (t === null ? undefined : new Date(t).toISOString());

function toRecord(r) {
  return {
    id: r.id, rmaNumber: r.rma_number, status: r.status, type: r.type, reason: r.reason,
    reasonDetails: r.reason_details ?? undefined, customerName: r.customer_name ?? undefined,
    customerEmail: r.customer_email ?? undefined, orderId: r.order_id ?? undefined,
    originalPrice: dollars(r.original_price), shippingCost: dollars(r.shipping_cost),
    refundAmount: dollars(r.refund_amount), restockingFee: dollars(r.restocking_fee),
    conditionOnReturn: r.condition_on_return ?? undefined, returnTrackingNumber: r.return_tracking_number ?? undefined,
    returnCarrier: r.return_carrier ?? undefined, notes: r.notes ?? undefined,
    createdAt: iso(r.created_at), updatedAt: iso(r.updated_at), receivedAt: iso(r.received_at), inspectedAt: iso(r.inspected_at),
  };
}

http
  .createServer((req, res) => {
    const url = new URL(req.url, 'http://peer');
    let body;
    if (url.pathname === '/ravix/returns') {
      body = JSON.stringify(list.all(Number(url.searchParams.get('limit') ?? 100)).map(toRecord));
    } else if (url.pathname === '/ravix/returns/stats') {
      const statuses = Object.fromEntries(byStatus.all().map((r) => [r.status, r.n]));
      const reasons = Object.fromEntries(byReason.all().map((r) => [r.reason, r.n]));
      const total = Object.values(statuses).reduce((a, b) => a + b, 0);
      body = JSON.stringify({ totalReturns: total, byStatus: statuses, byReason: reasons });
    } else {
      res.writeHead(404, { 'Content-Type': 'application/json' });
      res.end('{"error":"No such endpoint"}');
      return;
    }
    res.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8' });
    res.end(body);
  })
  .listen(Number(port), '127.0.0.1', () => console.log(`peer listening on http://127.0.0.1:${port}`));
