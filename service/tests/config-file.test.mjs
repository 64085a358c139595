// The service started from a configuration file (--config), as its system unit starts it.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { client, expectStatus, NEW_RETURN } from './helpers.mjs';

const DAY_MS = 24 * 60 * 60 * 1000;

/** Starts the service with exactly `args`; resolves once it prints its address. */
function startWith(args) {
  const child = spawn(SERVICE_BINARY, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  return new Promise((resolve, reject) => {
    const collect = (chunk) => {
      output += chunk;
      const m = /listening on (http:\/\/127\.0\.0\.1:(\d+))/.exec(output);
      if (m) resolve({ child, origin: m[1], baseUrl: `${m[1]}/ravix`, port: Number(m[2]) });
    };
    child.stdout.on('data', collect);
    child.stderr.on('data', collect);
    child.on('exit', (code) => reject(new Error(`kestrix-service exited (${code}) before listening:\n${output}`)));
  });
}

async function stop(service) {
  const exited = new Promise((resolve) => service.child.on('exit', resolve));
  service.child.kill('SIGTERM');
  return exited;
}

test('every setting comes from the file; the command line wins over it', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-config-'));
  const config = join(dir, 'service.conf');
  writeFileSync(
    config,
    ['# a returns desk on one machine', '', 'listen = 127.0.0.1:0', 'plain-http = true',
      `db = sqlite:${join(dir, 'returns.db')}`, 'allow-origin = http://desk.test', 'rma-days = 7', ''].join('\n'),
  );
  try {
    for (const [extra, days] of [[[], 7], [['--rma-days', '9'], 9]]) {
      const service = await startWith(['--config', config, ...extra]);
      try {
        const api = client(service);
        const health = await expectStatus(api.get('/health'), 200);
        assert.equal(health.store, 'sqlite');
        const ret = await expectStatus(api.post('/returns', NEW_RETURN), 201);
        const rma = await expectStatus(api.get(`/rmas/${ret.rmaNumber}`), 200);
        assert.equal(Date.parse(rma.expiresAt) - Date.parse(rma.authorizedAt), days * DAY_MS);
        const preflight = await api.options('/returns', undefined, {
          headers: { Origin: 'http://desk.test', 'Access-Control-Request-Method': 'POST' },
        });
        assert.equal(preflight.headers['access-control-allow-origin'], 'http://desk.test');
      } finally {
        assert.equal(await stop(service), 0);
      }
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a bad file stops the start with its name and line', () => {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-config-'));
  const config = join(dir, 'service.conf');
  writeFileSync(config, 'plain-http = true\nlisten = 127.0.0.1:0\nrma-dayz = 7\n');
  try {
    const res = spawnSync(SERVICE_BINARY, ['--config', config], { encoding: 'utf8', timeout: 30000 });
    assert.equal(res.status, 2);
    assert.equal(res.stderr, `kestrix-service: ${config}:3: unknown option --rma-dayz (see --help)\n`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
