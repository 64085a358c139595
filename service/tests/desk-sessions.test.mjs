// A desk that resumes its TLS session gets in no longer than its certificate would let it in on
// a full handshake: never past the certificate's notAfter, and never more than five minutes
// after the handshake that checked the certificate, however often it resumes in between.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import tls from 'node:tls';
import { after, before, test } from 'node:test';
import { waitFor } from '../../e2e/host/lib/wait.mjs';
import { makeOneDesk } from './desk-certs.mjs';
import { logEntries, startService } from './helpers.mjs';

const FAKETIME_LIBRARY = '/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1';

let desks;
before(() => {
  desks = makeOneDesk();
});
after(() => desks?.remove());

const startWithDesks = (env) => startService({ tls: true, desk: desks.valid, args: ['--client-ca', desks.caFile], env });

/**
 * One connection presenting `desk` that asks for /ravix/health, offering `session` to resume.
 * Resolves {status (undefined when refused), resumed, session (the last ticket handed out), localPort}.
 */
function visit(service, desk, session) {
  return new Promise((resolve) => {
    const socket = tls.connect({
      host: '127.0.0.1',
      port: service.port,
      servername: 'localhost',
      ca: service.ca,
      cert: desk.cert,
      key: desk.key,
      session,
    });
    let text = '';
    let ticket;
    let resumed = false;
    let localPort;
    socket.on('session', (handedOut) => {
      ticket = handedOut;
    });
    socket.on('secureConnect', () => {
      resumed = socket.isSessionReused();
      localPort = socket.localPort;
      socket.write('GET /ravix/health HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n');
    });
    socket.on('data', (chunk) => {
      text += chunk;
    });
    socket.on('error', () => {});
    socket.on('close', () => {
      const status = /^HTTP\/1\.1 (\d{3})/.exec(text)?.[1];
      resolve({ status: status ? Number(status) : undefined, resumed, session: ticket, localPort });
    });
  });
}

test('a desk whose certificate has expired cannot stay in by resuming its session', async () => {
  const service = await startWithDesks();
  try {
    // Long enough for a key to be made and two handshakes on a busy machine.
    const brief = desks.briefDesk(20);
    const first = await visit(service, brief);
    assert.equal(first.status, 200, `the brief desk certificate was refused before its notAfter:\n${service.output()}`);
    const again = await visit(service, brief, first.session);
    assert.deepEqual([again.status, again.resumed], [200, true], 'a session resumes while the certificate is valid');
    // Certificate dates are whole seconds.
    await sleep(Math.max(0, brief.notAfter + 1500 - Date.now()));
    const late = await visit(service, brief, again.session);
    assert.equal(late.resumed, false, 'the session resumed past its certificate notAfter');
    assert.equal(late.status, undefined, `the service answered ${late.status} past the certificate's notAfter`);
    const logged = await waitFor(
      () => logEntries(service).find((e) => e.msg === 'refused a connection' && e.port === late.localPort),
      { timeoutMs: 10000, what: `the refusal in the log:\n${service.output()}` },
    );
    assert.match(logged.reason, /the desk certificate has expired/);
  } finally {
    await service.stop();
  }
});

// libfaketime cannot be preloaded into a sanitizer build (its runtime must come first), so those
// passes leave the five minutes to the plain passes.
const clockCannotMove = process.env.KESTRIX_SANITIZER ? 'the sanitizer build takes no preloaded clock' : false;

test('resuming never stretches a session past five minutes from its full handshake', { skip: clockCannotMove }, async () => {
  // The service's wall clock runs this many seconds ahead, as written to the file; timers keep
  // the machine's steady clock.
  const clockDir = mkdtempSync(join(tmpdir(), 'kestrix-clock-'));
  const clock = join(clockDir, 'offset');
  const setClock = (seconds) => writeFileSync(clock, `+${seconds}\n`);
  setClock(0);
  const service = await startWithDesks({
    LD_PRELOAD: FAKETIME_LIBRARY,
    FAKETIME_TIMESTAMP_FILE: clock,
    FAKETIME_NO_CACHE: '1',
    FAKETIME_DONT_FAKE_MONOTONIC: '1',
  });
  try {
    let { session } = await visit(service, desks.valid);
    // Seconds after the first full handshake, and whether the session still resumes then. At
    // 310 s a full handshake takes place, and the count starts again from there.
    const steps = [
      [100, true],
      [200, true],
      [290, true],
      [310, false],
      [500, true],
      [600, true],
      [620, false],
    ];
    for (const [seconds, resumes] of steps) {
      setClock(seconds);
      const next = await visit(service, desks.valid, session);
      assert.equal(next.status, 200, `at ${seconds} s:\n${service.output()}`);
      assert.equal(next.resumed, resumes, `at ${seconds} s the session ${resumes ? 'did not resume' : 'still resumed'}`);
      session = next.session ?? session;
    }
  } finally {
    await service.stop();
    rmSync(clockDir, { recursive: true, force: true });
  }
});
