// The desk's one printing operation, in the real window against a service that demands desk
// certificates: the page names an RMA, the host fetches its label over the desk's own pinned,
// certificate-bearing connection and prints it through GTK's print operation (here exported to
// a file in place of the dialog), and the file it writes scans back to the RMA number at 203 dpi. Whatever the page
// names that is not an RMA number, or an RMA without a label, prints nothing and says why; and
// the page cannot print itself.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { automationBinary, repoRoot } from '../host/lib/paths.mjs';
import { startProcess, exitWithin } from '../host/lib/process.mjs';
import { probeLines } from '../host/lib/page-probe.mjs';
import { waitFor } from '../host/lib/wait.mjs';
import { findWindows } from '../host/lib/x11.mjs';
import { logEntries, serviceRequest, startService } from '../lib/service.mjs';
import { portIsFree } from '../views/dashboard-returns-rmas-fixture.mjs';

// The port of the origin the test build of the host is made for.
const SERVICE_PORT = 8443;
const work = mkdtempSync(path.join(tmpdir(), 'kestrix-label-print-'));
let service;
let host;

after(async () => {
  if (host && host.child.exitCode === null) host.child.kill('SIGKILL');
  if (service) await service.stop();
  rmSync(work, { recursive: true, force: true });
});

execFileSync(path.join(repoRoot, 'scripts', 'make-desk-cert'), ['desk-label'], {
  cwd: repoRoot,
  env: { ...process.env, KESTRIX_TLS_DIR: work },
  stdio: 'ignore',
});
const desk = {
  cert: readFileSync(path.join(work, 'desks', 'desk-label.pem'), 'utf8'),
  key: readFileSync(path.join(work, 'desks', 'desk-label.key'), 'utf8'),
};

async function call(method, pathname, body) {
  const answer = await serviceRequest(service, method, pathname, { body });
  assert.ok(answer.status < 300, `${method} ${pathname} answered ${answer.status}: ${answer.text}`);
  return answer.json;
}

const run = (program, args) => execFileSync(program, args, { encoding: 'utf8' });

test('a label printed from the page goes through GTK\'s print operation and scans back to the RMA number', async () => {
  assert.ok(await portIsFree(SERVICE_PORT), `port ${SERVICE_PORT} is taken: the service must listen on it`);
  service = await startService({
    tls: true,
    desk,
    allowOrigins: ['kestrix://localhost'],
    args: ['--listen', `127.0.0.1:${SERVICE_PORT}`, '--client-ca', path.join(work, 'desk-ca.pem'),
      '--return-address', 'Varnhold Returns', '--return-address', '12 Quay Street'],
  });
  const newReturn = (customerName) => call('POST', '/returns', {
    type: 'CUSTOMER_RETURN', customerName, orderId: 'ORD-77', reason: 'DEFECTIVE', originalPrice: 40,
  });
  const active = (await newReturn('Zoë Łukasiewicz')).rmaNumber;
  const used = (await newReturn('Avery Whitaker')).rmaNumber;
  await call('POST', `/rmas/${used}/receive`, { receivedBy: 'Dana' });

  const config = path.join(work, 'config');
  mkdirSync(path.join(config, 'kestrix'), { recursive: true });
  copyFileSync(path.join(work, 'desks', 'desk-label.pem'), path.join(config, 'kestrix', 'desk.pem'));
  copyFileSync(path.join(work, 'desks', 'desk-label.key'), path.join(config, 'kestrix', 'desk.key'));
  const printed = path.join(work, 'printed.pdf');

  // One request after another, as the dialog's button makes them; each outcome is reported.
  const asks = ['RMA-2026-1/../../x', 42, used, active];
  const script = `
    const report = (text) => window.webkit.messageHandlers.probe.postMessage(String(text));
    (async () => {
      window.print();
      report('asked to print itself');
      for (const ask of ${JSON.stringify(asks)}) {
        try {
          report('done ' + ask + ' ' + await window.webkit.messageHandlers.printLabel.postMessage(ask));
        } catch (error) {
          report('refused ' + ask + ' ' + error.message);
        }
      }
      report('all asked');
    })();`;
  host = startProcess(automationBinary, ['--no-automation', '--print-label-to-file', printed, '--page-script', script],
    { env: { XDG_CONFIG_HOME: config } });
  await waitFor(() => probeLines(host).includes('all asked'), { timeoutMs: 120000, what: 'the page to ask for every label' })
    .catch((error) => {
      throw new Error(`${error.message}; stdout: ${host.stdout()}; stderr: ${host.stderr().slice(-1500)}`);
    });
  assert.deepEqual(probeLines(host), [
    'asked to print itself',
    'refused RMA-2026-1/../../x That is not an RMA number; nothing was printed.',
    'refused 42 That is not an RMA number; nothing was printed.',
    `refused ${used} This RMA is no longer active: only an active RMA has a label.`,
    `done ${active} printed`,
    'all asked',
  ]);
  // The page cannot print itself: window.print() opened no print dialog.
  assert.deepEqual(await findWindows('Print', { pid: host.child.pid }), []);

  // The file is written once the job is through.
  const info = await waitFor(() => existsSync(printed) && run('pdfinfo', [printed]), {
    timeoutMs: 60000, what: `${printed} to be a whole PDF`,
  });
  assert.match(info, /^Pages:\s+1$/m);
  assert.match(info, /^Page size:\s+288 x 432 pts/m);
  run('pdftoppm', ['-r', '203', '-png', '-singlefile', printed, path.join(work, 'printed')]);
  const symbols = run('zbarimg', ['-q', path.join(work, 'printed.png')]).trim().split('\n').sort();
  assert.deepEqual(symbols, [`CODE-128:${active}`, `QR-Code:${active}`]);
  assert.ok(run('pdftotext', [printed, '-']).includes('Zoë Łukasiewicz'));

  // Fetched by the host over the desk's connection: the service saw this desk's certificate,
  // once for the USED RMA and once for the printed one, and never for what was no RMA number.
  const labelRequests = logEntries(service).filter((e) => e.msg === 'request' && e.route === '/ravix/rmas/{key}/label');
  assert.deepEqual(labelRequests.map((e) => [e.status, e.desk]), [[409, 'desk-label'], [200, 'desk-label']]);

  host.child.kill('SIGTERM');
  const { code } = await exitWithin(host, 30000);
  assert.equal(code, 0, host.stderr());
});
