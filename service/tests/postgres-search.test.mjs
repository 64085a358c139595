// Search on PostgreSQL reads a common text among the newest returns, judged by the table's
// statistics of trigrams, and asks its trigram index for a rarer one. Whichever way it goes, the
// answer must stay the exact one: every return holding the text in one field, ignoring case,
// newest first.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { sharedPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { client, expectStatus, NEW_RETURN, startService } from './helpers.mjs';

const ONLY_ON_POSTGRES = { skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass' };

let pg;
let db;
let service;
let api;

before(async () => {
  if (TEST_STORE !== 'postgresql') return;
  pg = await sharedPostgres();
  const url = pg.createDatabase();
  db = url.slice(url.lastIndexOf('/') + 1);
  service = await startService({ db: url });
  api = client(service);
});
after(() => service?.stop());

const FIELDS = ['rmaNumber', 'orderId', 'customerName', 'customerEmail', 'returnTrackingNumber'];

test('texts whose trigrams are common, rare or both find exactly the returns holding them', ONLY_ON_POSTGRES, async () => {
  const made = [];
  // Every order number starts "ORD-", every name is one of two, every tracking number "1Z": the
  // statistics list those trigrams as common; the numbers after them are rare.
  for (let i = 0; i < 240; i++) {
    const fields = {
      customerName: `${i % 2 ? 'Jordan Okafor' : 'Avery Whitaker'} ${1000 + (i % 37)}`,
      customerEmail: `customer${i % 53}@example.com`,
      orderId: `ORD-${12000 + (i % 61)}`,
    };
    const created = await expectStatus(api.post('/returns', { ...NEW_RETURN, ...fields }), 201);
    const tracking = { returnCarrier: 'UPS', returnTrackingNumber: `1Z${5000 + i}` };
    made.push(await expectStatus(api.put(`/returns/${created.id}`, tracking), 200));
  }
  // One return deleted: it holds the texts below but is never found.
  const gone = made.pop();
  await expectStatus(api.del(`/returns/${gone.id}`), 200);
  pg.psql(db, 'ANALYZE returns');
  const listed = pg.psql(db, "SELECT count(*) FROM pg_stats_ext_exprs WHERE statistics_name = 'returns_trigram_shares'"
    + " AND most_common_elems IS NOT NULL");
  assert.equal(listed, '1', 'the statistics know the common trigrams');

  const expected = (q) => made
    .filter((r) => FIELDS.some((f) => r[f] != null && r[f].toLowerCase().includes(q.toLowerCase())))
    .map((r) => r.id)
    .sort((a, b) => b - a)
    .slice(0, 100);
  const cases = [
    'ORD-', // every trigram common: more than 100 matches
    'ord-1201', // common trigrams and a rarer one
    'ORD-12033',
    'okafor 1003', // common name, rare number
    'Whitaker 1036',
    'R 10', // across a word break
    'CUSTOMER5@EXAMPLE', // common trigrams around a rare one
    '@example.com',
    '1z5100',
    'okafor 1002x', // no such return
    'xyz',
    // Every trigram the index could be asked for is common, the text itself rare or nowhere:
    // read in slices rather than from the index's candidates.
    'ord 1',
    'com-',
    'OKAFOR 100',
    'r 10',
  ];
  for (const q of cases) {
    const found = await expectStatus(api.get(`/returns/search?q=${encodeURIComponent(q)}`), 200);
    assert.deepEqual(found.map((r) => r.id), expected(q), `search for ${q}`);
  }
});

test('a short text is found across the whole table, newest first, wherever its matches lie', ONLY_ON_POSTGRES, async () => {
  // Ids far apart, as in a table of a million returns: the search reads the table newest first
  // in slices of ids and must carry on past slices that hold no match or a few.
  const jump = (by) => pg.psql(db, `SELECT setval(pg_get_serial_sequence('returns', 'id'), (SELECT max(id) FROM returns) + ${by})`);
  const matching = [];
  const add = async (name) => (await expectStatus(api.post('/returns', { ...NEW_RETURN, customerName: name }), 201)).id;
  for (let round = 0; round < 6; round++) {
    for (let i = 0; i < 3; i++) matching.push(await add(`Kw Brook ${round}-${i}`));
    jump(round === 0 ? 600_000 : 45_000 * round);
    await add(`Brook ${round}`);
  }
  const gone = matching.splice(4, 1)[0];
  await expectStatus(api.del(`/returns/${gone}`), 200);
  const found = await expectStatus(api.get('/returns/search?q=KW'), 200);
  assert.deepEqual(found.map((r) => r.id), [...matching].reverse());
});

test('a database of the schema before the narrow search texts is brought up to them at start', ONLY_ON_POSTGRES, async () => {
  const url = pg.createDatabase();
  const name = url.slice(url.lastIndexOf('/') + 1);
  let older = await startService({ db: url });
  const olderApi = client(older);
  const kept = await expectStatus(olderApi.post('/returns', { ...NEW_RETURN, customerName: 'Yq Older' }), 201);
  const edited = await expectStatus(olderApi.post('/returns', { ...NEW_RETURN, customerName: 'Plain Older' }), 201);
  const gone = await expectStatus(olderApi.post('/returns', { ...NEW_RETURN, customerName: 'Yq Gone' }), 201);
  await older.stop();
  // The database as the schema before left it, then written by a service of that schema.
  pg.psql(name, 'DROP TABLE return_search_texts; DROP FUNCTION return_search_text_kept() CASCADE;'
    + ' DROP FUNCTION search_text_of_return(TEXT, TEXT, TEXT, TEXT, TEXT);'
    + ' CREATE INDEX returns_trigrams ON returns USING gin'
    + ' (returns_trigrams(rma_number, order_id, customer_name, customer_email, return_tracking_number)) WHERE NOT deleted;'
    + ' UPDATE schema_version SET version = 5');
  pg.psql(name, `UPDATE returns SET customer_name = 'Plain YQ' WHERE id = ${edited.id};`
    + ` UPDATE returns SET deleted = true WHERE id = ${gone.id}`);
  older = await startService({ db: url });
  try {
    assert.equal(pg.psql(name, 'SELECT version FROM schema_version'), '6');
    const found = await expectStatus(client(older).get('/returns/search?q=yQ'), 200);
    assert.deepEqual(found.map((r) => r.id), [edited.id, kept.id]);
    const longer = await expectStatus(client(older).get('/returns/search?q=yq old'), 200);
    assert.deepEqual(longer.map((r) => r.id), [kept.id]);
    // And the writes after the upgrade are followed as well.
    await expectStatus(client(older).put(`/returns/${kept.id}`, { customerName: 'Older' }), 200);
    const after = await expectStatus(client(older).get('/returns/search?q=yq'), 200);
    assert.deepEqual(after.map((r) => r.id), [edited.id]);
  } finally {
    await older.stop();
  }
});
