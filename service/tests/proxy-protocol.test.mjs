// The PROXY protocol (version 2) a balancer sends: taken only from the addresses --proxy-from
// names, and then the desk's own address is the one logs and the audit trail show. A header
// from anywhere else, or a balancer's connection without one, ends the connection. The test
// plays the balancer from 127.0.0.3 and a stranger from 127.0.0.2 (both this machine).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import net from 'node:net';
import tls from 'node:tls';
import { after, before, test } from 'node:test';
import { waitFor } from '../../e2e/host/lib/wait.mjs';
import { sharedPostgres } from '../../e2e/lib/postgres.mjs';
import { makeOneDesk } from './desk-certs.mjs';
import { NEW_RETURN, logEntries, startService } from './helpers.mjs';

const BALANCER = '127.0.0.3';
const STRANGER = '127.0.0.2';
const DESK_ADDRESS = '192.0.2.7';

let desks;
let service;

before(async () => {
  desks = makeOneDesk();
  service = await startService({ tls: true, desk: desks.valid, args: ['--client-ca', desks.caFile, '--proxy-from', BALANCER] });
});

after(async () => {
  await service?.stop();
  desks?.remove();
});

/** A PROXY v2 header for a TCP connection over IPv4 from `source`:`sourcePort`. */
function proxyHeader(source, sourcePort, command = 0x21) {
  const header = Buffer.alloc(28);
  Buffer.from('\r\n\r\n\0\r\nQUIT\n', 'latin1').copy(header, 0);
  header[12] = command;
  header[13] = 0x11;
  header.writeUInt16BE(12, 14);
  Buffer.from(source.split('.').map(Number)).copy(header, 16);
  Buffer.from([127, 0, 0, 1]).copy(header, 20);
  header.writeUInt16BE(sourcePort, 24);
  header.writeUInt16BE(service.port, 26);
  return header;
}

/**
 * One connection from `from` that first writes `prefix` (or nothing), then speaks TLS with the
 * desk certificate and sends one request. Resolves {status, text} or {error}.
 */
function exchange({ from, prefix, method = 'GET', path = '/ravix/health', body }) {
  return new Promise((resolve) => {
    const raw = net.connect({ port: service.port, host: '127.0.0.1', localAddress: from });
    raw.on('error', (error) => resolve({ error }));
    raw.on('connect', () => {
      if (prefix) raw.write(prefix);
      const socket = tls.connect({ socket: raw, servername: 'localhost', ca: service.ca, ...desks.valid });
      let text = '';
      let failure;
      socket.on('secureConnect', () => {
        const payload = body === undefined ? '' : JSON.stringify(body);
        socket.write(
          `${method} ${path} HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n` +
            `Content-Length: ${Buffer.byteLength(payload)}\r\nConnection: close\r\n\r\n${payload}`,
        );
      });
      socket.on('data', (chunk) => (text += chunk));
      socket.on('error', (error) => (failure = error));
      socket.on('close', () => {
        const status = /^HTTP\/1\.1 (\d{3})/.exec(text)?.[1];
        resolve(status ? { status: Number(status), text } : { error: failure ?? new Error('closed without an answer') });
      });
    });
  });
}

async function auditAddresses() {
  const sql = "SELECT action, desk, address FROM audit WHERE action = 'return.create' ORDER BY id";
  if (service.store === 'postgresql') {
    const pg = await sharedPostgres();
    const db = service.db.slice(service.db.lastIndexOf('/') + 1);
    return JSON.parse(pg.psql(db, `SELECT coalesce(json_agg(t), '[]') FROM (${sql}) t`));
  }
  return JSON.parse(execFileSync('sqlite3', ['-readonly', '-json', service.dbPath, sql], { encoding: 'utf8' }) || '[]');
}

test("a balancer's connection names the desk behind it, and logs and the audit trail show the desk's address", async () => {
  const created = await exchange({
    from: BALANCER,
    prefix: proxyHeader(DESK_ADDRESS, 40123),
    method: 'POST',
    path: '/ravix/returns',
    body: { ...NEW_RETURN, orderId: 'ORD-PROXIED' },
  });
  assert.equal(created.status, 201, created.text ?? String(created.error));
  assert.deepEqual((await auditAddresses()).at(-1), { action: 'return.create', desk: 'desk-07', address: DESK_ADDRESS });
  const logged = logEntries(service).find((e) => e.msg === 'request' && e.method === 'POST' && e.status === 201);
  assert.equal(logged?.peer, DESK_ADDRESS, service.output());
  assert.equal(logged.desk, 'desk-07');

  // The balancer's own health checks say LOCAL: the connection is served as the balancer's.
  const check = await exchange({ from: BALANCER, prefix: proxyHeader('0.0.0.0', 0, 0x20) });
  assert.equal(check.status, 200);
});

test('a PROXY header from elsewhere, or a balancer connection without one, ends the connection and is logged', async (t) => {
  const cases = [
    ['a stranger sending a header', STRANGER, () => proxyHeader('192.0.2.99', 40999), 'a PROXY header from an address that --proxy-from does not name'],
    ['the balancer without a header', BALANCER, () => undefined, "a balancer's connection without a usable PROXY header"],
  ];
  for (const [name, from, prefix, reason] of cases) {
    await t.test(name, async () => {
      const outcome = await exchange({ from, prefix: prefix() });
      assert.equal(outcome.status, undefined, `answered ${outcome.status}`);
      const logged = await waitFor(
        () => logEntries(service).find((e) => e.msg === 'refused a connection' && e.peer === from && e.reason.startsWith(reason)),
        { timeoutMs: 10000, what: `the refusal of ${name} in the log:\n${service.output()}` },
      );
      assert.equal(logged.level, 'warning');
    });
  }
  // A desk that connects directly, from an address that is no balancer, is served as itself.
  const direct = await exchange({ from: STRANGER });
  assert.equal(direct.status, 200);
});
