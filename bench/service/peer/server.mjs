// The comparison peer: a plain Node HTTP server with better-sqlite3 answering the return list
// (and the return statistics, computed with ordinary aggregate queries) from the same file, and
// creating returns as durably as the service does.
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

// Creations take the same path as the service's: one transaction holding the write lock from
// its start, the same rows (return, RMA, audit line; the schema's triggers keep counters and the
// search index), in WAL with the same synchronous setting.
const writer = new Database(dbPath);
writer.pragma('journal_mode = WAL');
writer.pragma(`synchronous = ${process.env.PEER_SYNC ?? 'FULL'}`);
writer.pragma('foreign_keys = ON');
const nextSequence = writer.prepare(
  `INSERT INTO sequences(prefix, year, value) VALUES ('RMA', ?, 1)
   ON CONFLICT(prefix, year) DO UPDATE SET value = value + 1 RETURNING value`,
);
const insertReturn = writer.prepare(
  `INSERT INTO returns(rma_number, status, type, reason, customer_name, original_price, shipping_cost,
                       created_at, updated_at, deleted)
   VALUES (?, 'RMA_ISSUED', ?, ?, ?, ?, 0, ?, ?, 0)`,
);
const insertRma = writer.prepare(
  `INSERT INTO rmas(return_id, rma_number, status, authorized_at, authorized_by, expires_at, return_instructions)
   VALUES (?, ?, 'ACTIVE', ?, 'system', ?, ?)`,
);
const insertAudit = writer.prepare(
  "INSERT INTO audit(at, action, return_id, records, actor, body) VALUES (?, 'return.create', ?, ?, 'system', ?)",
);
const create = writer
  .transaction((input, body) => {
    const now = Date.now();
    const year = new Date(now).getUTCFullYear();
    const seq = nextSequence.get(year).value;
    const rmaNumber = `RMA-${year}-${String(seq).padStart(6, '0')}`;
    const cents = Math.round(input.originalPrice * 100);
    const id = insertReturn.run(rmaNumber, input.type, input.reason, input.customerName ?? null, cents, now, now)
      .lastInsertRowid;
    insertRma.run(id, rmaNumber, now, now + 30 * 86400000,
      `Pack the item securely, write ${rmaNumber} on the outside of the parcel and send it within 30 days.`);
    insertAudit.run(now, id, rmaNumber, body);
    return { id: Number(id), rmaNumber, status: 'RMA_ISSUED', type: input.type, reason: input.reason,
      customerName: input.customerName, originalPrice: input.originalPrice, shippingCost: 0,
      createdAt: new Date(now).toISOString(), updatedAt: new Date(now).toISOString() };
  })
  .immediate;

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

function answerCreation(req, res) {
  const parts = [];
  req.on('data', (c) => parts.push(c));
  req.on('end', () => {
    const text = Buffer.concat(parts).toString('utf8');
    const record = create(JSON.parse(text), text);
    res.writeHead(201, { 'Content-Type': 'application/json; charset=utf-8' });
    res.end(JSON.stringify(record));
  });
}

http
  .createServer((req, res) => {
    const url = new URL(req.url, 'http://peer');
    let body;
    if (req.method === 'POST' && url.pathname === '/ravix/returns') {
      answerCreation(req, res);
      return;
    }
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
