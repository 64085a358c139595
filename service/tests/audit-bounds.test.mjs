// The audit trail keeps each request as the service read it, never its bytes as sent, and a
// return's history is read and answered a few entries at a time: neither bodies padded to the
// size limit nor a history of hundreds of such entries costs memory in proportion. Entries
// stored whole by earlier versions still read as they did.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { test } from 'node:test';
import { sharedPostgres } from '../../e2e/lib/postgres.mjs';
import { NEW_RETURN, client, expectStatus, returnAt, startService, useService } from './helpers.mjs';

const live = useService();

// A little under the largest body the service takes (64 KiB).
const PADDED_BYTES = 64 * 1024 - 256;
// Enough padded entries that holding one history whole, four reads at once, stands out in the
// service's memory (about 100 MB); few enough to write in seconds.
const PADDED_ENTRIES = 400;
const CONCURRENT_READS = 4;
// What four history reads at once may add to the service's resident memory, whatever the
// history holds.
const READS_GROWTH_BOUND_MB = 24;

/** `json` (an object's text) with spaces before its closing brace, up to PADDED_BYTES. */
function padded(json, bytes = PADDED_BYTES) {
  return `${json.slice(0, -1)}${' '.repeat(bytes - Buffer.byteLength(json))}}`;
}

/** Runs SQL on the service's database; answers its text output. */
async function sql(service, statement) {
  if (service.store === 'postgresql') {
    const pg = await sharedPostgres();
    return pg.psql(service.db.slice(service.db.lastIndexOf('/') + 1), statement);
  }
  return execFileSync('sqlite3', ['-cmd', '.timeout 10000', service.dbPath, statement], { encoding: 'utf8' }).trim();
}

const quoted = (text) => `'${text.replaceAll("'", "''")}'`;

/**
 * Appends audit entries to a return as an earlier version of the service wrote them: each
 * request's body as sent. `bodies` are SQL expressions.
 */
async function appendRawEntries(service, returnId, action, bodies) {
  const rows = bodies.map((body, i) => `(${Date.now() + i}, ${quoted(action)}, ${returnId}, 'earlier', 'system', ${body})`);
  await sql(service, `INSERT INTO audit(at, action, return_id, records, actor, body) VALUES ${rows.join(', ')}`);
}

/** `count` bodies of PADDED_BYTES each, as SQL that builds them in the database. */
function paddedBodiesSql(store, count) {
  const spaces = store === 'postgresql' ? `repeat(' ', ${PADDED_BYTES})` : `replace(hex(zeroblob(${PADDED_BYTES / 2})), '0', ' ')`;
  return Array.from({ length: count }, (_, i) => `'{"notes": "earlier ${i}"' || ${spaces} || '}'`);
}

function memoryKb(pid, field) {
  const m = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  assert.ok(m, `no ${field} in /proc/${pid}/status`);
  return Number(m[1]);
}

/** The body the audit trail kept of the latest action; a long one shortened for the failure's message. */
async function lastStoredBody() {
  const body = await sql(live.service, 'SELECT body FROM audit ORDER BY id DESC LIMIT 1');
  return body.length < 256 ? body : `${body.slice(0, 64)}… (${body.length} characters)`;
}

/**
 * Fills a new return's history with `fill(service, api, ret)`, then reads it CONCURRENT_READS
 * times at once; asserts the answers and that the service's peak resident memory over the
 * reads stayed within the bound.
 */
async function readsStayWithinBound(t, name, service, fill) {
  const api = client(service);
  const pid = service.process.pid;
  const { ret } = await returnAt(api, 'RMA_ISSUED');
  await fill(service, api, ret);
  // The peak is measured from here: what the reads themselves add.
  writeFileSync(`/proc/${pid}/clear_refs`, '5');
  const before = memoryKb(pid, 'VmRSS');
  const fileBefore = memoryKb(pid, 'RssFile');
  const answers = await Promise.all(Array.from({ length: CONCURRENT_READS }, () => api.get(`/returns/${ret.id}/history`)));
  const peak = memoryKb(pid, 'VmHWM');
  // SQLite maps the database file into each connection: the pages a read touches stay resident
  // as the kernel's file cache, shared and given back under pressure, and are not what the reads
  // hold. What they hold is the rest of the peak.
  const fileMapped = memoryKb(pid, 'RssFile') - fileBefore;
  for (const res of answers) {
    assert.equal(res.status, 200, res.text);
    assert.deepEqual(res.json, answers[0].json);
  }
  const entries = answers[0].json;
  assert.deepEqual(entries.map((e) => e.action), ['return.create', ...Array(PADDED_ENTRIES).fill('return.update')]);
  assert.deepEqual(entries.slice(1).map((e) => e.details), Array(PADDED_ENTRIES).fill({ changed: 'notes' }));
  const grewMb = (peak - before - fileMapped) / 1024;
  t.diagnostic(`${name}: resident ${(before / 1024).toFixed(1)} MB before the reads, peak ${(peak / 1024).toFixed(1)} MB, ` +
    `of which ${(fileMapped / 1024).toFixed(1)} MB the database file mapped by the reads`);
  assert.ok(grewMb < READS_GROWTH_BOUND_MB, `${CONCURRENT_READS} history reads grew the service by ${grewMb.toFixed(1)} MB`);
}

// A sanitizer build keeps freed memory in quarantine and shadows every byte: its resident size
// measures the sanitizer, so those passes leave this test to the plain passes.
const memoryMeasuresTheSanitizer = process.env.KESTRIX_SANITIZER
  ? 'a sanitizer build holds freed memory back; the plain passes measure the service'
  : false;

// Each case on a service of its own: memory an earlier case left to the allocator would hide
// what the next one's reads take.
test('concurrent reads of a long padded history keep the service within a few megabytes', { skip: memoryMeasuresTheSanitizer }, async (t) => {
  const cases = [
    ['padded requests', async (service, api, ret) => {
      for (let i = 0; i < PADDED_ENTRIES; i += 4) {
        await Promise.all(Array.from({ length: 4 }, (_, k) =>
          expectStatus(api.put(`/returns/${ret.id}`, undefined, { rawBody: padded(JSON.stringify({ notes: `padded ${i + k}` })) }), 200)));
      }
    }],
    ['entries stored whole by an earlier version', async (service, api, ret) => {
      for (let i = 0; i < PADDED_ENTRIES; i += 50) {
        await appendRawEntries(service, ret.id, 'return.update', paddedBodiesSql(service.store, 50));
      }
    }],
  ];
  for (const [name, fill] of cases) {
    await t.test(name, async () => {
      const service = await startService();
      try {
        await readsStayWithinBound(t, name, service, fill);
      } finally {
        await service.stop();
      }
    });
  }
});

test('an audit entry keeps the fields as read, whatever the padding around or within them', async (t) => {
  const { ret } = await returnAt(live.api, 'RMA_ISSUED');
  const cases = [
    ['spaces after the fields', 'PUT', `/returns/${ret.id}`, padded('{"notes": "Left at the dock"}'), '{"notes":"Left at the dock"}'],
    ['escapes in a text', 'PUT', `/returns/${ret.id}`, padded('{"notes":"\\u0042\\u0061\\u0079 4 \\/ shelf"}'), '{"notes":"Bay 4 / shelf"}'],
    ['a field named again and again', 'PUT', `/returns/${ret.id}`,
      `{"notes":"first"${',"notes":"again"'.repeat(3500)}}`, '{"notes":"first"}'],
    ['a whole number spelled long', 'POST', `/rmas/${ret.rmaNumber}/extend`, `{"days":12.${'0'.repeat(60000)}}`, '{"days":12}'],
    ['a new return', 'POST', '/returns', padded(JSON.stringify(NEW_RETURN, null, 8)), JSON.stringify(NEW_RETURN)],
  ];
  for (const [name, method, path, rawBody, stored] of cases) {
    await t.test(name, async () => {
      const call = method === 'PUT' ? live.api.put : live.api.post;
      const res = await call(path, undefined, { rawBody });
      assert.ok(res.status === 200 || res.status === 201, res.text);
      assert.equal(await lastStoredBody(), stored);
    });
  }
  const history = await expectStatus(live.api.get(`/returns/${ret.id}/history`), 200);
  assert.deepEqual(history.slice(-4).map((e) => [e.action, e.details]), [
    ['return.update', { changed: 'notes' }],
    ['return.update', { changed: 'notes' }],
    ['return.update', { changed: 'notes' }],
    ['rma.extend', { days: 12 }],
  ]);
});

test('entries an earlier version stored as sent read as they did', async () => {
  const { ret } = await returnAt(live.api, 'RMA_ISSUED');
  const cases = [
    ['return.update', '{\n  "returnCarrier" : "FedEx",\n  "returnTrackingNumber" : "7\\u00394"\n}',
      { changed: 'returnCarrier, returnTrackingNumber', carrier: 'FedEx', trackingNumber: '794' }],
    ['rma.extend', padded('{ "days" :  12 }'), { days: 12 }],
    ['rma.receive', padded('{"receivedBy": "Dana", "returnLocation": "Bay 4"}'), { location: 'Bay 4' }],
    ['rma.cancel', padded('{"reason": "Customer kept it"}', 20000), { reason: 'Customer kept it' }],
  ];
  for (const [action, body] of cases) await appendRawEntries(live.service, ret.id, action, [quoted(body)]);
  const history = await expectStatus(live.api.get(`/returns/${ret.id}/history`), 200);
  assert.deepEqual(history.slice(-cases.length).map((e) => [e.action, e.details]), cases.map(([action, , details]) => [action, details]));
});
