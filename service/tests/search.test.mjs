// Search answers exactly the returns that hold the text in one searchable field, ignoring
// case: never a return that only holds the text's pieces, nor one where the text runs from one
// field into the next; newest first and at most 100.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { expectStatus, useService, NEW_RETURN } from './helpers.mjs';

const live = useService();

const create = (fields) => expectStatus(live.api.post('/returns', { ...NEW_RETURN, customerEmail: null, orderId: null, ...fields }), 201);
const search = (q) => expectStatus(live.api.get(`/returns/search?q=${encodeURIComponent(q)}`), 200);

test('a text matches within one field, folding case but not accents', async () => {
  const rows = {
    unal: await create({ customerName: 'Ünal Okafor', customerEmail: 'u.okafor@example.com', orderId: 'ORD-77812' }),
    olga: await create({ customerName: 'Ольга Петрова', orderId: 'ORD-40411' }),
    emile: await create({ customerName: 'Émile Zola' }),
    // Every trigram of "Ryx ryx@" and "ryxryx@" is somewhere in this return, but those texts
    // only appear when the name and the e-mail are read as one.
    ryx: await create({ customerName: 'Pell Ryx', customerEmail: 'ryx@pell.io', orderId: 'Ryx ryx Ryxryx' }),
    // "aaa" twice in a row is not "aaaa".
    baaab: await create({ customerName: 'Baaab Ng' }),
    kaaaal: await create({ customerName: 'Kaaaal Ng' }),
    // Texts with no word of three letters, or none at all.
    dashes: await create({ customerName: 'Noé--Vance', orderId: 'X-.-Y' }),
  };
  const cases = [
    ['ünal', ['unal']],
    ['ÜNAL OKAFOR', ['unal']],
    ['OKAFOR@EXAMPLE', ['unal']],
    ['ord-7781', ['unal']],
    ['ПЕТРОВА', ['olga']],
    ['ольга п', ['olga']],
    ['ÉMILE', ['emile']],
    ['emile', []],
    ['Ryx ryx@', []],
    ['ryxryx@', []],
    ['Pell Ryx ryx', []],
    ['ryx ryx', ['ryx']],
    ['RYX@PELL', ['ryx']],
    ['aaaa', ['kaaaal']],
    ['aaa', ['kaaaal', 'baaab']],
    ['zola émile', []],
    ['É--', ['dashes']],
    ['-.-', ['dashes']],
    ['--v', ['dashes']],
    ['x-.', ['dashes']],
    ['é-.', []],
  ];
  const ours = new Map(Object.entries(rows).map(([label, r]) => [r.id, label]));
  for (const [q, expected] of cases) {
    const found = (await search(q)).filter((r) => ours.has(r.id)).map((r) => ours.get(r.id));
    assert.deepEqual(found, expected, `search for ${q}`);
  }
});

test('the 100 newest matches come back, newest first, past newer returns that only hold pieces of the text', async () => {
  const matching = [];
  for (let i = 0; i < 110; i++) matching.push((await create({ customerName: `Vexley ${i}` })).id);
  // Newer than every match and holding each trigram of "vexley", but never the whole of it.
  for (let i = 0; i < 40; i++) await create({ customerName: `Vexl Xley ${i}`, orderId: `VEX-${i}` });
  const found = await search('VEXLEY');
  assert.deepEqual(
    found.map((r) => r.id),
    matching.slice(-100).reverse(),
  );
});

test('search follows edits of the searchable fields', async () => {
  const made = await create({ customerName: 'Tamsin Quorle' });
  await expectStatus(live.api.put(`/returns/${made.id}`, { returnCarrier: 'UPS', returnTrackingNumber: '1ZQRL0001' }), 200);
  assert.deepEqual((await search('1zqrl0001')).map((r) => r.id), [made.id]);
  await expectStatus(live.api.put(`/returns/${made.id}`, { customerName: 'Tamsin Brook' }), 200);
  assert.deepEqual(await search('Quorle'), []);
  assert.deepEqual((await search('tamsin b')).map((r) => r.id), [made.id]);
});

test('a text whose trigrams are common only among older returns still finds its 100 newest matches', async () => {
  const matching = [];
  for (let i = 0; i < 101; i++) matching.push((await create({ customerName: `Zorbiq ${i}` })).id);
  // Newer returns holding "zor", "orb" and "rbi" but not "biq": the search passes over many of
  // them before it takes "biq" in as well.
  for (let i = 0; i < 300; i++) await create({ customerName: `Zorbi ${i}` });
  // The newest returns: "biq" in every fifth, so it looks commoner there than the other three.
  for (let i = 0; i < 320; i++) await create({ customerName: i % 5 === 0 ? `Abiq ${i}` : `Filler ${i}` });
  assert.deepEqual(
    (await search('zorbiq')).map((r) => r.id),
    matching.slice(-100).reverse(),
  );
});

test('texts of one or two characters match within one field, folding ASCII case, the 100 newest first', async () => {
  const matching = [];
  for (let i = 0; i < 105; i++) matching.push((await create({ customerName: `Jq Moss ${i}` })).id);
  // Newer returns that do not hold "jq": the search reads past them.
  for (let i = 0; i < 20; i++) await create({ customerName: `Moss ${i}` });
  assert.deepEqual((await search('qJ')).map((r) => r.id), []);
  assert.deepEqual((await search('jQ')).map((r) => r.id), matching.slice(-100).reverse());

  const rows = {
    percent: await create({ customerName: 'Odd Cove', orderId: 'A%B' }),
    underscore: await create({ customerName: 'Odd Cove', orderId: 'A_B' }),
    // "xy" only when the name and the e-mail are read as one.
    across: await create({ customerName: 'Pax', customerEmail: 'yo@pell.io' }),
    accent: await create({ customerName: 'Tüll Ng' }),
    tracking: await create({ customerName: 'Odd Cove' }),
  };
  await expectStatus(live.api.put(`/returns/${rows.tracking.id}`, { returnCarrier: 'UPS', returnTrackingNumber: '1ZWV7' }), 200);
  const cases = [
    ['%', ['percent']],
    ['_', ['underscore']],
    ['a%', ['percent']],
    ['%b', ['percent']],
    ['xy', []],
    // The unit separator a store may keep between fields is no bridge from one to the next.
    ['x\u001f', []],
    ['\u001fy', []],
    ['ü', ['accent']],
    ['TÜ', []], // SQLite's lower() folds ASCII letters only; both stores answer alike
    ['tü', ['accent']],
    ['wV', ['tracking']],
  ];
  const ours = new Map(Object.entries(rows).map(([label, r]) => [r.id, label]));
  for (const [q, expected] of cases) {
    const found = (await search(q)).filter((r) => ours.has(r.id)).map((r) => ours.get(r.id));
    assert.deepEqual(found, expected, `search for ${q}`);
  }
});

test('texts of one or two characters follow every write of the searchable fields', async () => {
  const made = await create({ customerName: 'Qv Ashdown' });
  const ids = async (q) => (await search(q)).filter((r) => r.id === made.id).map((r) => r.id);
  assert.deepEqual(await ids('QV'), [made.id]);
  await expectStatus(live.api.put(`/returns/${made.id}`, { customerName: 'Ashdown', orderId: 'ORD-KJ1' }), 200);
  assert.deepEqual(await ids('qv'), []);
  assert.deepEqual(await ids('kJ'), [made.id]);
  await expectStatus(live.api.put(`/returns/${made.id}`, { returnCarrier: 'UPS', returnTrackingNumber: '1ZWX9' }), 200);
  assert.deepEqual(await ids('wx'), [made.id]);
  assert.deepEqual(await ids(made.rmaNumber.slice(-2)), [made.id]);
  await expectStatus(live.api.del(`/returns/${made.id}`), 200);
  for (const q of ['kj', 'wx', made.rmaNumber.slice(-2)]) assert.deepEqual(await ids(q), [], `search for ${q}`);
});
