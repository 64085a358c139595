// The plain-HTTP addresses (--plain-http, --metrics-listen) answer only requests that name them
// in the Host header: a page on another site that rebinds its name to 127.0.0.1 gets nothing.
// A request with more than one Host header names no one site, and is answered 400 everywhere.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import net from 'node:net';
import { test } from 'node:test';
import { logEntries, startService } from './helpers.mjs';

/** One GET with the Host header `host`; resolves {status, text}. */
function getWithHost(url, host) {
  return new Promise((resolve, reject) => {
    const req = request(url, { headers: { Host: host }, agent: false }, (res) => {
      let text = '';
      res.on('data', (c) => (text += c));
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('a plain-HTTP address answers its own names and refuses any other Host', async () => {
  const service = await startService({ args: ['--metrics-listen', '127.0.0.1:0'] });
  try {
    const metricsUrl = logEntries(service).find((e) => e.msg === 'metrics listening').url;
    const metricsPort = new URL(metricsUrl).port;
    const addresses = [
      [`${service.baseUrl}/health`, service.port],
      [metricsUrl, metricsPort],
    ];
    for (const [url, port] of addresses) {
      for (const host of [`127.0.0.1:${port}`, `localhost:${port}`, '127.0.0.1']) {
        assert.equal((await getWithHost(url, host)).status, 200, `${url} with Host ${host}`);
      }
      for (const host of [`rebound.example:${port}`, 'rebound.example', `127.0.0.1:${Number(port) + 1}`, `localhost.rebound.example:${port}`]) {
        const answer = await getWithHost(url, host);
        assert.equal(answer.status, 421, `${url} with Host ${host}`);
        assert.match(JSON.parse(answer.text).error, /only requests for its own name/);
      }
    }
  } finally {
    await service.stop();
  }
});

/** Sends `head` (the request line and headers) as written on a fresh connection; resolves the answer's status. */
function rawStatus(port, head) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.end(`${head}Connection: close\r\n\r\n`));
    let text = '';
    socket.on('data', (chunk) => (text += chunk));
    socket.on('error', reject);
    socket.on('close', () => resolve(Number(/^HTTP\/1\.1 (\d{3})/.exec(text)?.[1])));
  });
}

test('a request with two Host headers is answered 400, even when both name the service', async () => {
  const service = await startService();
  try {
    const own = `127.0.0.1:${service.port}`;
    const cases = [
      [[own], 200],
      [[own, own], 400],
      [[own, 'rebound.example'], 400],
      [['rebound.example', own], 400],
    ];
    for (const [hosts, status] of cases) {
      const head = `GET /ravix/health HTTP/1.1\r\n${hosts.map((host) => `Host: ${host}\r\n`).join('')}`;
      assert.equal(await rawStatus(service.port, head), status, `Host ${hosts.join(', ')}`);
    }
  } finally {
    await service.stop();
  }
});
