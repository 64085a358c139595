// What the service offers in TLS 1.2: the AEAD suites only (no CBC, so nothing for LUCKY13);
// TLS 1.3 as usual. On TLS 1.2 the service picks the suite. A session it hands out resumes for
// at most five minutes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import tls from 'node:tls';
import { after, before, test } from 'node:test';
import { startService } from './helpers.mjs';

let service;
before(async () => {
  service = await startService({ tls: true });
});
after(async () => service?.stop());

/** Resolves the suite agreed on, or the handshake's error. */
function handshake(options) {
  return new Promise((resolve) => {
    const socket = tls.connect({ host: '127.0.0.1', port: service.port, servername: 'localhost', ca: service.ca, ...options });
    socket.on('secureConnect', () => {
      const { name, version } = socket.getCipher();
      socket.end();
      resolve({ name, version });
    });
    socket.on('error', (error) => resolve({ error }));
  });
}

test('TLS 1.2 offers the AEAD suites and refuses every CBC suite', async (t) => {
  const cases = [
    ['ECDHE-RSA-AES128-GCM-SHA256', true],
    ['ECDHE-RSA-AES256-GCM-SHA384', true],
    ['ECDHE-RSA-CHACHA20-POLY1305', true],
    ['ECDHE-RSA-AES128-SHA', false],
    ['ECDHE-RSA-AES256-SHA384', false],
    ['AES128-SHA256', false],
    ['AES128-GCM-SHA256', false], // no forward secrecy
  ];
  for (const [suite, offered] of cases) {
    await t.test(suite, async () => {
      const outcome = await handshake({ maxVersion: 'TLSv1.2', ciphers: suite });
      if (offered) assert.deepEqual(outcome, { name: suite, version: 'TLSv1.2' });
      else assert.ok(outcome.error, `${suite} was agreed on`);
    });
  }
  const modern = await handshake({});
  assert.equal(modern.version, 'TLSv1.3');
});

test("on TLS 1.2 the service's order of suites decides, not the client's", async () => {
  // The client lists the service's first choice last.
  const ciphers = 'ECDHE-RSA-CHACHA20-POLY1305:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-AES128-GCM-SHA256';
  const outcome = await handshake({ maxVersion: 'TLSv1.2', ciphers });
  assert.deepEqual(outcome, { name: 'ECDHE-RSA-AES128-GCM-SHA256', version: 'TLSv1.2' });
});

/** The session the service hands out over `version`, and whether a second connection resumed it. */
function sessionOf(version) {
  return new Promise((resolve, reject) => {
    const options = { host: '127.0.0.1', port: service.port, servername: 'localhost', ca: service.ca, minVersion: version, maxVersion: version };
    const first = tls.connect(options);
    first.on('error', reject);
    first.once('session', (session) => {
      first.end();
      const second = tls.connect({ ...options, session });
      second.on('error', reject);
      second.on('secureConnect', () => {
        const resumed = second.isSessionReused();
        second.end();
        resolve({ session, resumed });
      });
    });
  });
}

test('sessions resume, for at most five minutes', async (t) => {
  for (const version of ['TLSv1.2', 'TLSv1.3']) {
    await t.test(version, async () => {
      const { session, resumed } = await sessionOf(version);
      assert.ok(resumed, 'the second connection resumed the session');
      // The lifetime the service gave the session's ticket, as OpenSSL reads the client's copy.
      const text = execFileSync('openssl', ['sess_id', '-inform', 'DER', '-noout', '-text'], { input: session, encoding: 'utf8' });
      const seconds = Number(/ticket lifetime hint:\s*(\d+)/.exec(text)?.[1]);
      assert.ok(seconds > 0 && seconds <= 300, text);
    });
  }
});
