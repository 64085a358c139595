// The release executable as an operator starts it: no driver, no switches. It must open on
// the dashboard, which asks the service for its four statistics over the trusted certificate.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { hostBinary } from '../host/lib/paths.mjs';
import { startProcess, exitWithin } from '../host/lib/process.mjs';
import { waitFor } from '../host/lib/wait.mjs';
import { logEntries, startService } from '../lib/service.mjs';
import { portIsFree } from '../views/dashboard-returns-rmas-fixture.mjs';

const SERVICE_PORT = 8443;
let service;
let host;

after(async () => {
  if (host && host.child.exitCode === null) host.child.kill('SIGKILL');
  if (service) await service.stop();
});

test('the release window starts on the dashboard and loads its figures from the service', async () => {
  assert.ok(await portIsFree(SERVICE_PORT), `port ${SERVICE_PORT} is taken: the service must listen on it`);
  service = await startService({
    tls: true,
    allowOrigins: ['kestrix://localhost'],
    args: ['--listen', `127.0.0.1:${SERVICE_PORT}`],
  });
  host = startProcess(hostBinary);
  const statistics = ['returns', 'rmas', 'inspections', 'refunds'].map((group) => `/ravix/${group}/stats`);
  const served = (route) =>
    logEntries(service).some((e) => e.msg === 'request' && e.method === 'GET' && e.route === route && e.status === 200);
  await waitFor(() => statistics.every(served), {
    timeoutMs: 60000,
    what: `the dashboard's statistics requests in the service log:\n${service.output()}`,
  });
  // The dashboard is the only view that asks for these; no list was asked for.
  assert.ok(!logEntries(service).some((e) => e.method === 'GET' && e.route === '/ravix/returns'), service.output());
  host.child.kill('SIGTERM');
  const { code } = await exitWithin(host, 30000);
  assert.equal(code, 0, host.stderr());
});
