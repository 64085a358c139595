// A service started with desk CAs: only a valid desk certificate gets through the handshake,
// every refusal is logged with the peer and the reason, and each action names its desk in the
// audit trail.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { X509Certificate } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import net from 'node:net';
import tls from 'node:tls';
import { after, before, test } from 'node:test';
import { waitFor } from '../../e2e/host/lib/wait.mjs';
import { sharedPostgres } from '../../e2e/lib/postgres.mjs';
import { REPO_DIR } from '../../e2e/lib/service.mjs';
import { makeDeskCertificates, makeDeskChain } from './desk-certs.mjs';
import { NEW_RETURN, client, expectStatus, logEntries, serviceRequest, startService } from './helpers.mjs';

let desks;
let service;

before(async () => {
  desks = makeDeskCertificates();
  service = await startService({
    tls: true,
    desk: desks.valid,
    args: ['--client-ca', desks.caFile, '--client-crl', desks.crlFile],
  });
});

after(async () => {
  await service?.stop();
  desks?.remove();
});

/**
 * One TLS connection that asks for /ravix/health, presenting `desk` (or nothing). Resolves to
 * {localPort, status} when an answer came, {localPort, error} when the connection failed.
 */
function attempt(desk, tlsOptions = {}) {
  return new Promise((resolve) => {
    const raw = net.connect(service.port, '127.0.0.1');
    let localPort;
    raw.on('connect', () => {
      localPort = raw.localPort;
    });
    const socket = tls.connect({ socket: raw, servername: 'localhost', ca: service.ca, cert: desk?.cert, key: desk?.key, ...tlsOptions });
    let text = '';
    let failure;
    socket.on('secureConnect', () => socket.write('GET /ravix/health HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n'));
    socket.on('data', (chunk) => {
      text += chunk;
    });
    socket.on('error', (error) => {
      failure = error;
    });
    socket.on('close', () => {
      const status = /^HTTP\/1\.1 (\d{3})/.exec(text)?.[1];
      resolve(status ? { localPort, status: Number(status) } : { localPort, error: failure ?? new Error('closed') });
    });
  });
}

// The audit trail straight from the database, whichever store this pass runs on.
async function auditRows() {
  if (service.store === 'postgresql') {
    const pg = await sharedPostgres();
    const db = service.db.slice(service.db.lastIndexOf('/') + 1);
    return JSON.parse(
      pg.psql(db, "SELECT coalesce(json_agg(json_build_object('action', action, 'actor', actor, 'desk', desk, " +
        "'desk_issuer', desk_issuer, 'desk_serial', desk_serial)" +
        " ORDER BY id), '[]') FROM audit"),
    );
  }
  return JSON.parse(
    execFileSync('sqlite3', ['-readonly', '-json', service.dbPath,
      'SELECT action, actor, desk, desk_issuer, desk_serial FROM audit ORDER BY id'], {
      encoding: 'utf8',
    }) || '[]',
  );
}

test('a connection without an acceptable desk certificate ends in the handshake and is logged', async (t) => {
  const cases = [
    ['no certificate', () => null, 'no desk certificate was presented'],
    ['one from another CA', () => desks.foreign, 'the certificate is not issued by a desk CA this service trusts'],
    ['an expired one', () => desks.expired, 'the desk certificate has expired'],
    ['a revoked one', () => desks.revoked, 'the desk certificate is revoked'],
    ['one not meant for client authentication', () => desks.serverOnly, 'not meant for client authentication'],
    ['a CA certificate (CA:TRUE)', () => desks.caItself, "a CA's certificate (CA:TRUE)"],
    ['one that names no desk', () => desks.nameless, 'the desk certificate names no desk'],
    ['one whose name has a space and a quote', () => desks.oddName, 'exactly one common name'],
  ];
  for (const [name, desk, reason] of cases) {
    await t.test(name, async () => {
      const outcome = await attempt(desk());
      assert.equal(outcome.status, undefined, `the service answered ${outcome.status}`);
      assert.ok(outcome.localPort > 0);
      const logged = await waitFor(
        () =>
          logEntries(service).find(
            (e) => e.msg === 'refused a connection' && e.peer === '127.0.0.1' && e.port === outcome.localPort,
          ),
        { timeoutMs: 10000, what: `the refusal of ${name} in the log:\n${service.output()}` },
      );
      assert.equal(logged.level, 'warning');
      assert.ok(logged.reason.includes(reason), logged.reason);
    });
  }
});

test('a valid desk certificate is served, and its desk is in the audit trail and the request log', async () => {
  const outcome = await attempt(desks.valid);
  assert.equal(outcome.status, 200);

  const api = client(service);
  const created = await expectStatus(api.post('/returns', NEW_RETURN), 201);
  await expectStatus(api.post(`/rmas/${created.rmaNumber}/receive`, { receivedBy: 'Dana Whitfield' }), 200);
  // The person typed in the form stays the actor; the desk is recorded beside it, with the CA
  // that vouched for it and its serial: another CA's "desk-07" would differ in both.
  const issuer = new X509Certificate(readFileSync(desks.caFile)).fingerprint256;
  const serial = new X509Certificate(desks.valid.cert).serialNumber;
  const desk = { desk: 'desk-07', desk_issuer: issuer, desk_serial: serial };
  assert.deepEqual((await auditRows()).slice(-2), [
    { action: 'return.create', actor: 'system', ...desk },
    { action: 'rma.receive', actor: 'Dana Whitfield', ...desk },
  ]);
  const logged = logEntries(service).find((e) => e.msg === 'request' && e.method === 'POST' && e.status === 201);
  assert.equal(logged?.route, '/ravix/returns', service.output());
  assert.equal(logged.desk, 'desk-07');
  // The log reaches us through a pipe of its own, which may lag behind the answer.
  const receipt = await waitFor(
    () => logEntries(service).find((e) => e.msg === 'request' && e.route === '/ravix/rmas/{key}/receive'),
    { timeoutMs: 10000, what: `the receipt's request line:\n${service.output()}` },
  );
  assert.equal(receipt.desk, 'desk-07', service.output());
});

test('several desk CAs, as repeated options or in one file, each let their own desks in', async (t) => {
  const bundle = join(desks.dir, 'both-cas.pem');
  writeFileSync(bundle, readFileSync(desks.caFile, 'utf8') + readFileSync(desks.otherCaFile, 'utf8'));
  const ways = [
    ['repeated --client-ca', ['--client-ca', desks.caFile, '--client-ca', desks.otherCaFile]],
    ['one file with both', ['--client-ca', bundle]],
  ];
  for (const [name, args] of ways) {
    await t.test(name, async () => {
      const shared = await startService({ tls: true, desk: desks.valid, args });
      try {
        for (const desk of [desks.valid, desks.foreign]) {
          const res = await serviceRequest(shared, 'GET', '/health', { desk });
          assert.equal(res.status, 200);
        }
        await assert.rejects(serviceRequest(shared, 'GET', '/health', { desk: null }));
      } finally {
        await shared.stop();
      }
    });
  }
});

test('a certificate whose name could not be a desk is refused whatever else is wrong with the name', async () => {
  // (One line per peer and reason: the refusal of the first such name above stands for these.)
  for (const desk of [desks.slashName, desks.twoNames]) {
    const outcome = await attempt(desk);
    assert.equal(outcome.status, undefined, `the service answered ${outcome.status}`);
  }
});

test('with desk certificates only TLS 1.3 is spoken, so a desk name never crosses the wire in clear', async () => {
  const old = await attempt(desks.valid, { maxVersion: 'TLSv1.2' });
  assert.equal(old.status, undefined, `a TLS 1.2 handshake was answered ${old.status}`);
  assert.equal((await attempt(desks.valid, { minVersion: 'TLSv1.3' })).status, 200);
});

test("the balancer's health-check certificate may ask for /ravix/health and nothing else, and is never a desk", async () => {
  execFileSync(join(REPO_DIR, 'scripts', 'make-health-check-cert'), [], {
    env: { ...process.env, KESTRIX_TLS_DIR: desks.dir },
    stdio: 'ignore',
  });
  const pem = readFileSync(join(desks.dir, 'health-check.pem'), 'utf8');
  const checker = { cert: pem, key: pem };
  const before = (await auditRows()).length;
  assert.equal((await serviceRequest(service, 'GET', '/health', { desk: checker })).status, 200);
  for (const [method, path, body] of [['GET', '/returns'], ['GET', '/metrics'], ['POST', '/returns', NEW_RETURN]]) {
    const res = await serviceRequest(service, method, path, { desk: checker, body });
    assert.equal(res.status, 403, `${method} ${path}: ${res.text}`);
    assert.deepEqual(res.json, { error: 'The health-check certificate may ask for GET /ravix/health only' });
  }
  assert.equal((await auditRows()).length, before, 'nothing was done in its name');
});

test('a desk under a revoked intermediate CA is refused: the revocation lists cover the whole chain', async (t) => {
  const chain = makeDeskChain();
  try {
    for (const [name, crlFile, served] of [['intermediate revoked by the root', chain.crlFile, false], ['nothing revoked', chain.cleanCrlFile, true]]) {
      await t.test(name, async () => {
        // A desk straight under the root gets the service started in either case.
        const shared = await startService({ store: 'sqlite', tls: true, desk: chain.rootDesk, args: ['--client-ca', chain.caFile, '--client-crl', crlFile] });
        try {
          if (served) {
            assert.equal((await serviceRequest(shared, 'GET', '/health', { desk: chain.desk })).status, 200);
          } else {
            await assert.rejects(serviceRequest(shared, 'GET', '/health', { desk: chain.desk }));
            const logged = await waitFor(() => logEntries(shared).find((e) => e.msg === 'refused a connection'), {
              timeoutMs: 10000,
              what: `the refusal in the log:\n${shared.output()}`,
            });
            assert.match(logged.reason, /revoked/);
          }
        } finally {
          await shared.stop();
        }
      });
    }
  } finally {
    chain.remove();
  }
});
