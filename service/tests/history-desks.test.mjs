// With desk certificates, each step of a return names the desk it came from: in the return's
// history and in the approving and paying desks of the refunds export.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { parseCsv } from '../../e2e/lib/csv.mjs';
import { REPO_DIR } from '../../e2e/lib/service.mjs';
import { NEW_RETURN, client, expectStatus, startService } from './helpers.mjs';

const DESKS = ['desk-intake', 'desk-dock', 'desk-bench', 'desk-money'];
const dir = mkdtempSync(join(tmpdir(), 'kestrix-history-desks-'));
const desk = {};
let service;

before(async () => {
  for (const name of DESKS) {
    execFileSync(join(REPO_DIR, 'scripts', 'make-desk-cert'), [name], {
      cwd: REPO_DIR,
      env: { ...process.env, KESTRIX_TLS_DIR: dir, DESK_CA_DIR: dir },
      stdio: 'ignore',
    });
    desk[name] = {
      cert: readFileSync(join(dir, 'desks', `${name}.pem`), 'utf8'),
      key: readFileSync(join(dir, 'desks', `${name}.key`), 'utf8'),
    };
  }
  service = await startService({ tls: true, desk: desk['desk-intake'], args: ['--client-ca', join(dir, 'desk-ca.pem')] });
});

after(async () => {
  await service?.stop();
  rmSync(dir, { recursive: true, force: true });
});

test('every entry of the history and both desks of the export are the desks that acted', async () => {
  const at = (name) => {
    const api = client(service);
    const as = (call) => (path, body, options = {}) => call(path, body, { ...options, desk: desk[name] });
    return { get: as(api.get), post: as(api.post), put: as(api.put) };
  };
  const ret = await expectStatus(at('desk-intake').post('/returns', NEW_RETURN), 201);
  await expectStatus(at('desk-dock').post(`/rmas/${ret.rmaNumber}/receive`, { receivedBy: 'Dana' }), 200);
  await expectStatus(at('desk-bench').post('/inspections/quick', { returnId: ret.id, inspectedBy: 'Marcus', grade: 'A' }), 201);
  const refund = await expectStatus(
    at('desk-bench').post('/refunds/full', { returnId: ret.id, approvedBy: 'Ines', includeShipping: false }),
    201,
  );
  await expectStatus(at('desk-money').post(`/refunds/${refund.refundId}/process`, { processedBy: 'Tom' }), 200);

  const history = await expectStatus(at('desk-money').get(`/returns/${ret.id}/history`), 200);
  assert.deepEqual(
    history.map((e) => [e.action, e.person, e.desk]),
    [
      ['return.create', 'system', 'desk-intake'],
      ['rma.receive', 'Dana', 'desk-dock'],
      ['inspection.create', 'Marcus', 'desk-bench'],
      ['refund.approve', 'Ines', 'desk-bench'],
      ['refund.process', 'Tom', 'desk-money'],
    ],
  );

  const today = new Date().toISOString().slice(0, 10);
  const csv = await at('desk-money').get(`/refunds/export?from=${today}&to=${today}`);
  assert.equal(csv.status, 200, csv.text);
  const [row, ...rest] = parseCsv(csv.text, { columns: true });
  assert.deepEqual(rest, []);
  assert.deepEqual(
    [row.refundId, row.approvedBy, row.approvedDesk, row.processedBy, row.processedDesk],
    [refund.refundId, 'Ines', 'desk-bench', 'Tom', 'desk-money'],
  );
});
