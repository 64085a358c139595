// The returns service as the window benchmarks use it: started at the origin the interface was
// built for (dist/.kestrix-api-origin), over HTTPS with the local certificate, on a fresh SQLite
// database with demo returns, and warmed with the dashboard's own four requests.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request } from 'node:https';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { poll, stop } from './processes.mjs';

export const STATS = ['/returns/stats', '/rmas/stats', '/inspections/stats', '/refunds/stats'];

export function fetchJson(origin, certificate, urlPath) {
  return new Promise((resolve, reject) => {
    const req = request(`${origin}/ravix${urlPath}`, { ca: readFileSync(certificate) }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => (res.statusCode === 200 ? resolve(JSON.parse(body)) : reject(new Error(`${urlPath}: ${res.statusCode}`))));
    });
    req.on('error', reject);
    req.end();
  });
}

const portInUse = (port) => new Promise((resolve) => {
  const socket = connect(port, '127.0.0.1');
  socket.once('connect', () => { socket.destroy(); resolve(true); });
  socket.once('error', () => resolve(false));
});

/**
 * Starts the service for the interface in `distDir`, or says why it cannot ({ skipped }).
 * `allowOrigins` are page origins besides the host's that may call it. Returns the origin, the
 * warm answers of the four statistics and `close()`.
 */
export async function startWarmService({ buildDir, distDir, demoReturns = 200, allowOrigins = [] }) {
  const service = path.join(buildDir, 'service', 'kestrix-service');
  const certificate = path.join(buildDir, 'tls', 'localhost.pem');
  const key = path.join(buildDir, 'tls', 'localhost.key');
  const originFile = path.join(distDir, '.kestrix-api-origin');
  for (const file of [service, certificate, key, originFile])
    if (!existsSync(file)) throw new Error(`${file} is missing; run make build first`);
  const origin = new URL(readFileSync(originFile, 'utf8').trim());
  if (origin.protocol !== 'https:' || origin.hostname !== 'localhost')
    return { skipped: `the interface was built for ${origin.origin}; this benchmark serves https://localhost only` };
  const port = Number(origin.port || 443);
  if (await portInUse(port)) return { skipped: `port ${port} is in use (another service?); stop it to measure` };

  const dataDir = mkdtempSync(path.join(tmpdir(), 'kestrix-host-bench-'));
  const child = spawn(service, ['--listen', `127.0.0.1:${port}`, '--db', `sqlite:${path.join(dataDir, 'returns.db')}`,
    '--tls-cert', certificate, '--tls-key', key, '--seed-demo', String(demoReturns),
    ...allowOrigins.flatMap((o) => ['--allow-origin', o])], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  const close = async () => {
    await stop(child);
    rmSync(dataDir, { recursive: true, force: true });
  };
  try {
    await poll(() => fetchJson(origin.origin, certificate, '/health').then(() => true, () => {
      if (child.exitCode !== null) throw new Error(`the service ended: ${log}`);
      return undefined;
    }), 'the service');
    let stats;
    for (let i = 0; i < 3; i++) stats = await Promise.all(STATS.map((p) => fetchJson(origin.origin, certificate, p)));
    return { origin, stats, close };
  } catch (error) {
    await close();
    throw error;
  }
}
