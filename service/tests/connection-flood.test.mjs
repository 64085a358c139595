// Floods of connections that send half a request and wait. The service, started with few file
// descriptors, must keep answering honest requests: it caps its connections, sheds the ones
// that have waited longest, gives a first request's headers a short deadline, and rides out
// running short of descriptors.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { connect } from 'node:net';
import { test } from 'node:test';
import { client, expectStatus, logEntries, startService } from './helpers.mjs';

const HALF_REQUEST = 'GET /ravix/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ';

/** Opens `count` connections that each send half a request; tracks which the service closes. */
async function flood(port, count) {
  const sockets = [];
  let closed = 0;
  const waiters = [];
  const noteClose = () => {
    closed++;
    for (const w of waiters.splice(0)) w();
  };
  await Promise.all(
    Array.from({ length: count }, () => new Promise((resolve) => {
      const s = connect({ host: '127.0.0.1', port }, () => {
        s.write(HALF_REQUEST);
        resolve();
      });
      s.on('error', () => {});
      s.on('close', noteClose);
      sockets.push(s);
      // A connection refused or reset before it connected counts as closed by the service.
      s.once('close', resolve);
    })),
  );
  return {
    closed: () => closed,
    /** Resolves once at least `n` flood connections were closed by the service. */
    async closedAtLeast(n) {
      while (closed < n) await new Promise((r) => waiters.push(r));
    },
    end: () => sockets.forEach((s) => s.destroy()),
  };
}

function limitsOf(pid) {
  const line = readFileSync(`/proc/${pid}/limits`, 'utf8').split('\n').find((l) => l.startsWith('Max open files'));
  const [soft, hard] = line.replace('Max open files', '').trim().split(/\s+/);
  return { soft: Number(soft), hard: Number(hard) };
}

test('the soft descriptor limit is raised to the hard one, and the cap derived from it', async () => {
  const service = await startService({ launcher: ['prlimit', '--nofile=512:4096', '--'] });
  try {
    assert.deepEqual(limitsOf(service.process.pid), { soft: 4096, hard: 4096 });
    assert.ok(
      logEntries(service).some((e) => e.msg === 'connection limit' && e.maxConnections === 3840 && e.descriptorLimit === 4096),
      service.output(),
    );
  } finally {
    await service.stop();
  }
});

test('past the cap a flood of half-sent requests sheds its own oldest, and honest requests are answered', async () => {
  // Soft and hard limit both low: the service cannot raise it, and derives a cap of 120.
  const service = await startService({ launcher: ['prlimit', '--nofile=160:160', '--'] });
  const api = client(service);
  assert.ok(
    logEntries(service).some((e) => e.msg === 'connection limit' && e.maxConnections === 120 && e.descriptorLimit === 160),
    service.output(),
  );
  const attack = await flood(service.port, 400);
  try {
    // Each flood connection beyond the cap pushed out an older one.
    await attack.closedAtLeast(400 - 120);
    assert.deepEqual(await expectStatus(api.get('/health'), 200), { status: 'ok', version: '1.0.0', store: service.store });
    // And again, with the table still full of half-sent requests.
    await expectStatus(api.post('/returns', { type: 'CUSTOMER_RETURN', reason: 'OTHER', originalPrice: 5 }), 201);
    assert.equal((await expectStatus(api.get('/returns'), 200)).length, 1);
  } finally {
    attack.end();
  }
  assert.equal((await service.stop()).code, 0);
});

test('a connection that never finishes its first request is closed', async () => {
  const service = await startService();
  try {
    const attack = await flood(service.port, 3);
    await attack.closedAtLeast(3);
    assert.equal(attack.closed(), 3);
    await expectStatus(client(service).get('/health'), 200);
  } finally {
    await service.stop();
  }
});

// The undefined-behaviour checker probes whether memory is readable through a pipe of its own;
// with every descriptor taken that probe fails and it reports a sound object as corrupt. So the
// address-sanitizer pass leaves this one case to the plain and thread-sanitizer passes.
const sanitizerNeedsDescriptors = process.env.KESTRIX_SANITIZER === 'address' &&
  'the sanitizer runtime needs free descriptors of its own to check memory';
test('out of descriptors, the service waits for some to free and then answers', { skip: sanitizerNeedsDescriptors }, async () => {
  // A cap above what the descriptors allow: accept itself runs out, the case the cap avoids.
  const service = await startService({ launcher: ['prlimit', '--nofile=64:64', '--'], args: ['--max-connections', '1000'] });
  const attack = await flood(service.port, 80);
  try {
    // The flood's connections time out on their first request's deadline, freeing
    // descriptors; the honest request queued behind them is accepted and answered then.
    await expectStatus(client(service).get('/health'), 200);
    assert.ok(attack.closed() > 0);
  } finally {
    attack.end();
  }
  assert.equal((await service.stop()).code, 0);
});
