// The service warns ahead of its certificate's end and of its desks' revocation list's, 14 days
// before, in its log and in its figures: once either has passed, every desk is refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { REPO_DIR, SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { serviceRequest } from './helpers.mjs';
import { startProcess } from '../../e2e/host/lib/process.mjs';
import { waitFor } from '../../e2e/host/lib/wait.mjs';
import { makeOneDesk } from './desk-certs.mjs';

const DAY = 86400;

/** A service certificate for localhost valid `days`, and the desk CA's list valid `crlDays`. */
function credentials(dir, desk, days, crlDays) {
  const cert = join(dir, 'service.pem');
  const key = join(dir, 'service.key');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-days', String(days), '-subj', '/CN=localhost', '-addext', 'subjectAltName=DNS:localhost',
    '-keyout', key, '-out', cert], { stdio: 'ignore' });
  const crl = join(dir, 'desk-ca.crl.pem');
  execFileSync('openssl', ['ca', '-batch', '-config', join(REPO_DIR, 'scripts', 'desk-ca.cnf'), '-gencrl',
    '-crldays', String(crlDays), '-out', crl], { env: { ...process.env, DESK_CA_DIR: dirname(desk.caFile) }, stdio: 'ignore' });
  return { cert, key, crl };
}

const gauge = (text, name, credential) => {
  const line = text.split('\n').find((l) => l.startsWith(`${name}{credential="${credential}"}`));
  return line === undefined ? undefined : Number(line.split(' ').pop());
};

test('a certificate or revocation list within 14 days of its end is warned of; a fresh one is not', async () => {
  const cases = [
    { days: 10, crlDays: 5, warned: ['certificate', 'revocation_list'] },
    { days: 20, crlDays: 13, warned: ['revocation_list'] },
    { days: 825, crlDays: 90, warned: [] },
  ];
  for (const { days, crlDays, warned } of cases) {
    const dir = mkdtempSync(join(tmpdir(), 'kestrix-expiry-'));
    const desk = makeOneDesk();
    let service;
    try {
      const files = credentials(dir, desk, days, crlDays);
      const started = Math.floor(Date.now() / 1000);
      // Started by hand: the test's own requests could not trust this certificate, nor present
      // a desk's; only the plain metrics address is asked.
      service = startProcess(SERVICE_BINARY, ['--listen', '127.0.0.1:0', '--db', `sqlite:${join(dir, 'returns.db')}`,
        '--tls-cert', files.cert, '--tls-key', files.key, '--client-ca', desk.caFile, '--client-crl', files.crl,
        '--metrics-listen', '127.0.0.1:0']);
      const log = () => service.stderr().split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
      await waitFor(() => /listening on https:/.test(service.stdout()) && log().some((e) => e.msg === 'metrics listening'),
        { timeoutMs: 60000, what: `the service to listen: ${service.stderr()}` });
      const warnings = log().filter((e) => e.msg === 'a credential of the service expires soon');
      assert.deepEqual(warnings.map((e) => e.credential).sort(), warned, `${days}/${crlDays} days:\n${service.stderr()}`);
      for (const w of warnings) {
        assert.equal(w.level, 'warning');
        // Whole days left: the start may fall in the same second as the file's making, or later.
        const valid = w.credential === 'certificate' ? days : crlDays;
        assert.ok(w.days === valid || w.days === valid - 1, `${w.credential}: ${w.days} days left of ${valid}`);
        assert.equal(w.file, w.credential === 'certificate' ? files.cert : files.crl);
      }
      const url = log().find((e) => e.msg === 'metrics listening').url;
      const figures = (await serviceRequest({ baseUrl: url.replace(/\/metrics$/, '') }, 'GET', '/metrics')).text;
      for (const [credential, valid] of [['certificate', days], ['revocation_list', crlDays]]) {
        const expires = gauge(figures, 'kestrix_credential_expiry_seconds', credential);
        assert.ok(Math.abs(expires - (started + valid * DAY)) < 120, `${credential} expires at ${expires}`);
        assert.equal(gauge(figures, 'kestrix_credential_expiring', credential), warned.includes(credential) ? 1 : 0);
      }
    } finally {
      if (service) {
        service.child.kill('SIGTERM');
        await service.exited;
      }
      desk.remove();
      rmSync(dir, { recursive: true, force: true });
    }
  }
});
