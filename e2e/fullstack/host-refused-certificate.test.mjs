// The real window against a service whose certificate it does not trust (made on another
// machine for the same host name): the web view refuses every connection, and the dashboard
// says that the service cannot be reached above the zeros and empty texts it shows as before.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { automationBinary, repoRoot } from '../host/lib/paths.mjs';
import { waitFor } from '../host/lib/wait.mjs';
import { startDriver, newSession, deleteSession, navigate, execute, screenshot } from '../host/lib/webdriver.mjs';
import { logEntries, startService } from '../lib/service.mjs';
import { portIsFree } from '../views/dashboard-returns-rmas-fixture.mjs';

// The origin the default build compiles into the interface and the host's policy.
const SERVICE_PORT = 8443;
const ARTIFACTS = path.join(repoRoot, 'e2e', 'artifacts');
const LINE = 'The returns service cannot be reached';
const STATISTICS = ['returns', 'rmas', 'inspections', 'refunds'].map((group) => `/ravix/${group}/stats`);

const tlsDir = mkdtempSync(path.join(tmpdir(), 'kestrix-other-cert-'));
let service;
let driver;
let session;

/** A certificate for localhost like the one the build trusts, but of another key: not the one the window pins. */
function otherLocalhostCertificate() {
  const cert = path.join(tlsDir, 'localhost.pem');
  const key = path.join(tlsDir, 'localhost.key');
  execFileSync('openssl', [
    'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '30', '-sha256',
    '-keyout', key, '-out', cert, '-subj', '/CN=localhost',
    '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1',
    '-addext', 'basicConstraints=critical,CA:FALSE',
    '-addext', 'extendedKeyUsage=serverAuth',
  ], { stdio: 'ignore' });
  return { cert, key };
}

before(async () => {
  assert.ok(await portIsFree(SERVICE_PORT), `port ${SERVICE_PORT} is taken: the service must listen on it`);
  service = await startService({
    tls: otherLocalhostCertificate(),
    allowOrigins: ['kestrix://localhost'],
    args: ['--listen', `127.0.0.1:${SERVICE_PORT}`],
  });
  await mkdir(ARTIFACTS, { recursive: true });
  driver = await startDriver();
  session = await newSession(driver, { binary: automationBinary });
});

after(async () => {
  if (session) await deleteSession(session);
  if (driver) await driver.stop();
  if (service) await service.stop();
  rmSync(tlsDir, { recursive: true, force: true });
});

test('the dashboard says the service cannot be reached when its certificate is refused', async () => {
  await navigate(session, 'kestrix://localhost/');
  const page = await waitFor(
    () =>
      execute(session, `
        const line = [...document.querySelectorAll('p')].find((p) => p.textContent === arguments[0]);
        const cards = [...document.querySelectorAll('[data-stat-card]')];
        if (!line || cards.length !== 4) return null;
        const text = document.body.textContent;
        return {
          color: getComputedStyle(line).color,
          lineAboveCards: Boolean(line.compareDocumentPosition(cards[0]) & Node.DOCUMENT_POSITION_FOLLOWING),
          lines: [...document.querySelectorAll('p')].filter((p) => p.textContent === arguments[0]).length,
          figures: cards.map((card) => [...card.querySelectorAll('[data-stat-layer]')].map((layer) => layer.textContent)),
          emptyTexts: ['No returns data', 'No return reasons data', 'No inspection data'].filter((t) => text.includes(t)),
        };`, [LINE]),
    { timeoutMs: 60000, what: `the reach line on the dashboard:\n${service.output()}` },
  );
  assert.deepEqual(page, {
    color: 'rgb(107, 107, 107)',
    lineAboveCards: true,
    lines: 1,
    figures: [
      ['0', '0 received today'],
      ['0', '0 total issued'],
      ['$0.00', '0 processed today'],
      ['0', '0 inspected today'],
    ],
    emptyTexts: ['No returns data', 'No return reasons data', 'No inspection data'],
  });
  // The window ended every handshake (the service logs the reset) and got no statistics.
  assert.ok(logEntries(service).some((e) => e.msg === 'refused a connection'), service.output());
  for (const route of STATISTICS) {
    assert.ok(!logEntries(service).some((e) => e.msg === 'request' && e.route === route), `${route} was served:\n${service.output()}`);
  }
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await screenshot(session, path.join(ARTIFACTS, 'host-dashboard-refused-certificate.png'));
});
