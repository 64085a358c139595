// The release executable against a service that demands desk certificates: with the desk's
// certificate in its configuration folder the dashboard gets its figures; without it every
// connection is refused in the handshake and the dashboard stays empty.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { hostBinary, repoRoot } from '../host/lib/paths.mjs';
import { startProcess, exitWithin } from '../host/lib/process.mjs';
import { waitFor } from '../host/lib/wait.mjs';
import { logEntries, startService } from '../lib/service.mjs';
import { portIsFree } from '../views/dashboard-returns-rmas-fixture.mjs';

const SERVICE_PORT = 8443;
const STATISTICS = ['returns', 'rmas', 'inspections', 'refunds'].map((group) => `/ravix/${group}/stats`);
const temporary = [];
let service;
let host;

after(async () => {
  if (host && host.child.exitCode === null) host.child.kill('SIGKILL');
  if (service) await service.stop();
  for (const dir of temporary) rmSync(dir, { recursive: true, force: true });
});

const tempDir = (prefix) => {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  temporary.push(dir);
  return dir;
};

// The site's own steps: a desk CA and one desk's certificate, made by the project's scripts.
const tlsDir = tempDir('kestrix-desk-tls-');
execFileSync(path.join(repoRoot, 'scripts', 'make-desk-cert'), ['desk-07'], {
  cwd: repoRoot,
  env: { ...process.env, KESTRIX_TLS_DIR: tlsDir },
  stdio: 'ignore',
});
const deskFiles = { cert: path.join(tlsDir, 'desks', 'desk-07.pem'), key: path.join(tlsDir, 'desks', 'desk-07.key') };

async function startDeskService() {
  assert.ok(await portIsFree(SERVICE_PORT), `port ${SERVICE_PORT} is taken: the service must listen on it`);
  return startService({
    tls: true,
    allowOrigins: ['kestrix://localhost'],
    args: ['--listen', `127.0.0.1:${SERVICE_PORT}`, '--client-ca', path.join(tlsDir, 'desk-ca.pem')],
    desk: { cert: readFileSync(deskFiles.cert, 'utf8'), key: readFileSync(deskFiles.key, 'utf8') },
  });
}

async function closeHost() {
  host.child.kill('SIGTERM');
  const { code } = await exitWithin(host, 30000);
  assert.equal(code, 0, host.stderr());
}

test('with the desk certificate the dashboard loads its figures, served to that desk', async () => {
  const config = tempDir('kestrix-desk-config-');
  mkdirSync(path.join(config, 'kestrix'));
  copyFileSync(deskFiles.cert, path.join(config, 'kestrix', 'desk.pem'));
  copyFileSync(deskFiles.key, path.join(config, 'kestrix', 'desk.key'));
  service = await startDeskService();
  host = startProcess(hostBinary, [], { env: { XDG_CONFIG_HOME: config } });
  const servedToDesk = (route) =>
    logEntries(service).some(
      (e) => e.msg === 'request' && e.method === 'GET' && e.route === route && e.status === 200 && e.desk === 'desk-07',
    );
  await waitFor(() => STATISTICS.every(servedToDesk), {
    timeoutMs: 60000,
    what: `the dashboard's statistics served to desk-07 in the service log:\n${service.output()}\n${host.stderr()}`,
  });
  // Every connection the window opened carried the certificate.
  assert.doesNotMatch(service.output(), /no desk certificate was presented/);
  await closeHost();
  await service.stop();
  service = undefined;
});

// Without the files, or with a key that other users of the desk's machine can read, the window
// presents nothing: the service refuses every connection and serves no figure.
const withoutCertificate = [
  { case: 'no desk certificate', files: null, says: 'the service asks for a desk certificate; none presented' },
  { case: 'a desk.key readable by others', files: 0o644, says: 'is open to other users (mode 0644); the desk certificate is not presented until it is private: chmod 600 ' },
];
for (const { case: name, files, says } of withoutCertificate) {
  test(`with ${name} the connections are refused and no figure is served`, async () => {
    const config = tempDir('kestrix-desk-config-');
    if (files !== null) {
      mkdirSync(path.join(config, 'kestrix'));
      copyFileSync(deskFiles.cert, path.join(config, 'kestrix', 'desk.pem'));
      copyFileSync(deskFiles.key, path.join(config, 'kestrix', 'desk.key'));
      chmodSync(path.join(config, 'kestrix', 'desk.key'), files);
    }
    service = await startDeskService();
    host = startProcess(hostBinary, [], { env: { XDG_CONFIG_HOME: config } });
    await waitFor(
      () =>
        logEntries(service).some(
          (e) => e.msg === 'refused a connection' && e.peer === '127.0.0.1' && e.reason.includes('no desk certificate was presented'),
        ) && host.stderr().includes(says),
      { timeoutMs: 60000, what: `refused handshakes in the service log:\n${service.output()}\n${host.stderr()}` },
    );
    await closeHost();
    // Every request the window made needed a connection, and none got one.
    for (const p of STATISTICS)
      assert.ok(!logEntries(service).some((e) => e.msg === 'request' && e.route === p), `${p} was served:\n${service.output()}`);
    // The open key is named once, not on every connection the window made.
    if (files !== null) assert.equal(host.stderr().split(says).length - 1, 1, host.stderr());
    await service.stop();
    service = undefined;
  });
}
