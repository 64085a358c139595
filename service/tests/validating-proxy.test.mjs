// The interface document as a client's own tooling reads it: a validating proxy (Prism, at its
// default settings, failing on any violation) between the tests and the service checks every
// request and every answer against the document. Amounts such as 4202.82 or 0.07 must pass.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { REPO_DIR, serviceRequest } from '../../e2e/lib/service.mjs';
import { API_DOCUMENT_PATH, checkAnswer } from './api-document.mjs';
import { expectStatus, returnAt, startService } from './helpers.mjs';

const PRISM = join(REPO_DIR, 'service', 'node_modules', '.bin', 'prism');

let service;
let proxy;
let viaProxy;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

/** Starts the proxy in front of `upstream` on `port`; resolves once it listens. */
function startProxy(upstream, port) {
  const child = spawn(PRISM, ['proxy', API_DOCUMENT_PATH, upstream, '--host', '127.0.0.1', '--port', String(port), '--errors'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the validating proxy did not start:\n${output}`)), 120_000);
    const read = (chunk) => {
      output += chunk;
      if (/Prism is listening/.test(output)) {
        clearTimeout(timer);
        resolve({ child, output: () => output });
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => reject(new Error(`the validating proxy exited (${code}):\n${output}`)));
  });
}

before(async () => {
  service = await startService();
  const port = await freePort();
  proxy = await startProxy(service.origin, port);
  viaProxy = { ...service, baseUrl: `http://127.0.0.1:${port}/ravix` };
});

after(async () => {
  proxy?.child.kill();
  await service?.stop();
});

/** A client through the proxy: an answer it found at odds with the document fails the test. */
function proxiedClient() {
  const call = (method) => async (path, body) => {
    const res = await serviceRequest(viaProxy, method, path, { body });
    const violations = res.headers['sl-violations'];
    assert.equal(violations, undefined, `${method} ${path}: ${violations}`);
    assert.notEqual(res.headers['content-type'], 'application/problem+json', `${method} ${path}: ${res.text}`);
    checkAnswer(method, new URL(viaProxy.baseUrl + path).pathname, res);
    return res;
  };
  return { get: call('GET'), post: call('POST'), put: call('PUT'), del: call('DELETE') };
}

test('a validating proxy passes every amount a return carries through its whole workflow', async (t) => {
  const api = proxiedClient();
  for (const price of [0.07, 1.1, 19.99, 129.99, 4202.82, 999999.99]) {
    await t.test(String(price), async () => {
      const { ret, refund } = await returnAt(api, 'REFUNDED', { originalPrice: price });
      assert.equal(ret.originalPrice, price);
      assert.equal(refund.status, 'PROCESSED');
    });
  }
  const stats = await expectStatus(api.get('/returns/stats'), 200);
  assert.ok(stats.totalRefunded > 0, JSON.stringify(stats));
  await expectStatus(api.get('/returns'), 200);
  await expectStatus(api.get('/refunds'), 200);
});
