// The parcel label: a one-page 4 × 6 in PDF whose two barcodes a scanner reads back as the RMA
// number at a thermal printer's 203 dpi, whose text keeps names in any script, and which only an
// ACTIVE RMA has.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { NEW_RETURN, client, expectStatus, returnAt, serviceRequest, startService, useService } from './helpers.mjs';

const ADDRESS = ['Varnhold Returns', 'Dock 4, 12 Quay Street', 'Rotterdam 3011 AB'];
// Demo data holds RMAs that ran out, for the EXPIRED case; returns priced above 900 wait for an
// RMA issued by hand, which may carry instructions.
const live = useService({
  args: ['--seed-demo', '40', '--review-above', '900', ...ADDRESS.flatMap((line) => ['--return-address', line])],
});
const work = mkdtempSync(join(tmpdir(), 'kestrix-labels-'));
after(() => rmSync(work, { recursive: true, force: true }));

const run = (program, args) => execFileSync(program, args, { encoding: 'utf8' });

/** The label of `key` as served, written to a file: {res, file}. */
async function fetchLabel(service, key) {
  const res = await serviceRequest(service, 'GET', `/rmas/${encodeURIComponent(key)}/label`);
  const file = join(work, `${key}-${Math.random().toString(36).slice(2)}.pdf`);
  writeFileSync(file, res.bytes);
  return { res, file };
}

/** Every symbol zbarimg finds on the page printed at 203 dpi, as "TYPE:data" lines. */
export function decodeAt203Dpi(pdf) {
  const prefix = pdf.replace(/\.pdf$/, '');
  run('pdftoppm', ['-r', '203', '-png', '-singlefile', pdf, prefix]);
  return run('zbarimg', ['-q', `${prefix}.png`]).trim().split('\n').sort();
}

const NAMES = [
  ['a plain name', 'Avery Whitaker'],
  ['an accented name', 'Zoë Łukasiewicz'],
  ['a CJK name', '王秀英 (山田太郎)'],
];

for (const [what, customerName] of NAMES) {
  test(`a label for ${what}: both barcodes read back as the RMA number, on one 4 × 6 in page`, async () => {
    const orderId = `ORD-${Math.floor(Math.random() * 1e6)}`;
    const { ret, rma } = await returnAt(live.api, 'RMA_ISSUED', { customerName, orderId });
    const current = rma ?? (await expectStatus(live.api.get(`/rmas/${ret.rmaNumber}`), 200));
    const { res, file } = await fetchLabel(live.service, ret.rmaNumber);
    assert.equal(res.status, 200, res.text.slice(0, 200));
    assert.equal(res.headers['content-type'], 'application/pdf');

    const info = run('pdfinfo', [file]);
    assert.match(info, /^Pages:\s+1$/m);
    assert.match(info, /^Page size:\s+288 x 432 pts/m);
    assert.deepEqual(decodeAt203Dpi(file), [`CODE-128:${ret.rmaNumber}`, `QR-Code:${ret.rmaNumber}`]);

    // The text as written, from fonts carried in the file: no base font that lacks the script.
    const text = run('pdftotext', ['-layout', file, '-']);
    for (const expected of [customerName, orderId, ret.rmaNumber, current.expiresAt.slice(0, 10), ...ADDRESS])
      assert.ok(text.includes(expected), `the label lacks ${expected}:\n${text}`);
    const fonts = run('pdffonts', [file]).trim().split('\n').slice(2);
    assert.ok(fonts.length > 0);
    for (const line of fonts) assert.match(line, /\byes\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$/, `a font not embedded: ${line}`);
  });
}

test('the RMA\'s own return instructions are printed', async () => {
  const ret = await expectStatus(live.api.post('/returns', { ...NEW_RETURN, originalPrice: 1500 }), 201);
  const returnInstructions = 'Ship with the battery removed and taped to the box.';
  const rma = await expectStatus(live.api.post('/rmas', { returnId: ret.id, authorizedBy: 'Lead', returnInstructions }), 201);
  const { res, file } = await fetchLabel(live.service, rma.rmaNumber);
  assert.equal(res.status, 200);
  const text = run('pdftotext', [file, '-']).replace(/\s+/g, ' ');
  assert.ok(text.includes(returnInstructions), text);
});

test('only an ACTIVE RMA has a label: 409 for the others, 404 for an unknown one, as JSON errors', async () => {
  const used = (await returnAt(live.api, 'RECEIVED')).ret.rmaNumber;
  const cancelled = (await returnAt(live.api, 'RMA_ISSUED')).ret.rmaNumber;
  await expectStatus(live.api.post(`/rmas/${cancelled}/cancel`, { reason: 'Customer kept it' }), 200);
  const expired = (await expectStatus(live.api.get('/rmas'), 200)).find((r) => r.status === 'EXPIRED')?.rmaNumber;
  assert.ok(expired, 'the demo data holds an expired RMA');
  const cases = [
    [used, 409, /USED/],
    [cancelled, 409, /CANCELLED/],
    [expired, 409, /EXPIRED/],
    ['RMA-1999-999999', 404, /not found/],
  ];
  for (const [key, status, message] of cases) {
    const { res } = await fetchLabel(live.service, key);
    assert.equal(res.status, status, `${key}: ${res.text}`);
    assert.match(res.headers['content-type'], /^application\/json/);
    assert.match(res.json.error, message);
  }
});

test('without a return address the label leaves it out and still scans', async () => {
  const service = await startService();
  try {
    const { ret } = await returnAt(client(service), 'RMA_ISSUED');
    const { res, file } = await fetchLabel(service, ret.rmaNumber);
    assert.equal(res.status, 200);
    const text = run('pdftotext', [file, '-']);
    assert.ok(!text.includes('RETURN TO') && !text.includes(ADDRESS[0]), text);
    assert.ok(text.includes('Avery Whitaker'));
    assert.deepEqual(decodeAt203Dpi(file), [`CODE-128:${ret.rmaNumber}`, `QR-Code:${ret.rmaNumber}`]);
  } finally {
    await service.stop();
  }
});
