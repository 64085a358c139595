// The refunds export for accounting: CSV a spreadsheet reads back as written, cells that would
// run as formulas neutralised, and the same text from the command line for a nightly job.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { parseCsv } from '../../e2e/lib/csv.mjs';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { ISO_UTC, expectStatus, returnAt, useService } from './helpers.mjs';

const live = useService();
const HEADER = [
  'rmaNumber', 'refundId', 'type', 'originalAmount', 'restockingFee', 'shippingCost', 'netAmount', 'method',
  'transactionId', 'approvedBy', 'approvedAt', 'approvedDesk', 'processedBy', 'processedAt', 'processedDesk',
];
const day = (offset = 0) => new Date(Date.now() + offset * 86_400_000).toISOString().slice(0, 10);

// Transaction ids as a payment provider might send them, each a formula if read as is.
const PAID = [
  { refundAmount: 50, restockingFee: 7.5, shippingRefund: 2.25, transactionId: '=HYPERLINK("http://x","y")' },
  { refundAmount: 20, transactionId: '+1+1', refundMethod: 'PayPal' },
  { refundAmount: 30.1, transactionId: '-2, "quoted"' },
  { refundAmount: 10, transactionId: '@SUM(A1)', refundMethod: 'Check' },
  { refundAmount: 12, transactionId: '\tTAB' },
  { refundAmount: 14, transactionId: '\rCR' },
  { refundAmount: 16, transactionId: 'plain-TX' },
];
const paid = [];
let approvedOnly;
const tempDirs = [];

// Paid once, on first use: the service of useService() is started by then.
let seeded;
const paidRefunds = () => (seeded ??= seed());
async function seed() {
  for (const [i, { transactionId, refundMethod, ...body }] of PAID.entries()) {
    const { ret } = await returnAt(live.api, 'INSPECTING', { originalPrice: 100 + i });
    const refund = await expectStatus(
      live.api.post('/refunds', { returnId: ret.id, refundType: 'PARTIAL', approvedBy: `Approver ${i}`, ...body }),
      201,
    );
    const done = await expectStatus(
      live.api.post(`/refunds/${refund.refundId}/process`, {
        processedBy: i === 0 ? '-Payer' : `Payer ${i}`,
        ...(refundMethod ? { refundMethod } : {}),
        transactionId,
      }),
      200,
    );
    paid.push(done);
  }
  approvedOnly = (await returnAt(live.api, 'APPROVED')).refund;
}

after(() => {
  for (const dir of tempDirs) rmSync(dir, { recursive: true, force: true });
});

const exportOf = async (from, to) => {
  await paidRefunds();
  return live.api.get(`/refunds/export?from=${from}&to=${to}`);
};

test('the refunds processed in the days asked for come as CSV, in processing order, amounts in dollars', async () => {
  const res = await exportOf(day(), day());
  assert.equal(res.status, 200, res.text);
  assert.equal(res.headers['content-type'], 'text/csv; charset=utf-8');
  assert.ok(res.text.endsWith('\r\n'));
  assert.equal(res.text.split('\r\n')[0], HEADER.join(','));
  const rows = parseCsv(res.text, { columns: true, relax_quotes: false });
  // Processed ones only: the refund still waiting for payment is not accounting's yet.
  assert.deepEqual(rows.map((r) => r.refundId), paid.map((r) => r.refundId));
  assert.ok(!rows.some((r) => r.refundId === approvedOnly.refundId));
  const first = rows[0];
  assert.deepEqual(
    HEADER.map((h) => first[h]),
    [
      paid[0].rmaNumber, paid[0].refundId, 'PARTIAL', '100.00', '7.50', '2.25', '44.75', '',
      `'=HYPERLINK("http://x","y")`, 'Approver 0', paid[0].approvedAt, '', "'-Payer", paid[0].processedAt, '',
    ],
  );
  assert.match(first.processedAt, ISO_UTC);
  assert.deepEqual(
    rows.map((r) => [r.netAmount, r.method, r.transactionId]),
    [
      ['44.75', '', `'=HYPERLINK("http://x","y")`],
      ['20.00', 'PayPal', "'+1+1"],
      ['30.10', '', `'-2, "quoted"`],
      ['10.00', 'Check', "'@SUM(A1)"],
      ['12.00', '', "'\tTAB"],
      ['14.00', '', "'\rCR"],
      ['16.00', '', 'plain-TX'],
    ],
  );
});

test('days outside the processing dates give the header alone', async () => {
  for (const [from, to] of [[day(1), day(2)], [day(-3), day(-1)]]) {
    const res = await exportOf(from, to);
    assert.equal(res.status, 200, res.text);
    assert.equal(res.text, `${HEADER.join(',')}\r\n`);
  }
});

test('a missing or malformed day, or a range that ends before it starts, is refused', async (t) => {
  const cases = [
    ['no from', `/refunds/export?to=${day()}`, 'from is required (YYYY-MM-DD)'],
    ['no to', `/refunds/export?from=${day()}`, 'to is required (YYYY-MM-DD)'],
    ['a day that does not exist', '/refunds/export?from=2026-02-30&to=2026-03-01', 'from must be a date written YYYY-MM-DD'],
    ['a time of day', '/refunds/export?from=2026-02-01&to=2026-03-01T00:00', 'to must be a date written YYYY-MM-DD'],
    ['a short year', '/refunds/export?from=26-02-01&to=2026-03-01', 'from must be a date written YYYY-MM-DD'],
    ['from after to', '/refunds/export?from=2026-03-02&to=2026-03-01', 'from must not be after to'],
    ['an unknown parameter', `/refunds/export?from=${day()}&to=${day()}&format=xlsx`, 'Unknown query parameter: format'],
  ];
  for (const [name, path, error] of cases) {
    await t.test(name, async () => {
      const res = await live.api.get(path);
      assert.equal(res.status, 400, res.text);
      assert.deepEqual(res.json, { error });
    });
  }
});

function runExport(args) {
  return new Promise((resolve) => {
    execFile(SERVICE_BINARY, ['export', ...args], { encoding: 'utf8' }, (error, stdout, stderr) =>
      resolve({ status: error ? error.code : 0, stdout, stderr }),
    );
  });
}

test('kestrix-service export refunds writes the same text to standard output or to a file', async () => {
  const db = live.service.db;
  const http = (await exportOf(day(-1), day())).text;
  const out = await runExport(['refunds', '--db', db, '--from', day(-1), '--to', day()]);
  assert.equal(out.status, 0, out.stderr);
  assert.equal(out.stdout, http);

  const dir = mkdtempSync(join(tmpdir(), 'kestrix-export-'));
  tempDirs.push(dir);
  const file = join(dir, 'refunds.csv');
  const toFile = await runExport(['refunds', '--db', db, '--from', day(-1), '--to', day(), '--to-file', file]);
  assert.equal(toFile.status, 0, toFile.stderr);
  assert.equal(toFile.stdout, '');
  assert.equal(readFileSync(file, 'utf8'), http);
});

test('the export command says in one line what is wrong with its command line or database', async (t) => {
  const missing = join(tmpdir(), 'kestrix-no-such-dir', 'returns.db');
  const cases = [
    ['nothing to export', [], 2, 'export needs what to export: refunds'],
    ['something else', ['returns', '--from', '2026-01-01', '--to', '2026-01-02'], 2, 'cannot export returns; only refunds'],
    ['no --from', ['refunds', '--to', '2026-01-02'], 2, 'export refunds needs --from YYYY-MM-DD'],
    ['a bad day', ['refunds', '--from', '2026-01-32', '--to', '2026-02-01'], 2, 'from must be a date written YYYY-MM-DD'],
    ['an unknown option', ['refunds', '--since', '2026-01-01'], 2, /^unknown export option --since/],
    ['no database there', ['refunds', '--db', `sqlite:${missing}`, '--from', '2026-01-01', '--to', '2026-01-02'], 1, `no database file at ${missing}`],
  ];
  for (const [name, args, status, message] of cases) {
    await t.test(name, async () => {
      const res = await runExport(args);
      assert.equal(res.status, status, res.stderr);
      assert.equal(res.stdout, '');
      const lines = res.stderr.trimEnd().split('\n');
      assert.equal(lines.length, 1, res.stderr);
      const text = lines[0].replace(/^kestrix-service export: /, '');
      if (message instanceof RegExp) assert.match(text, message);
      else assert.equal(text, message);
    });
  }
});
