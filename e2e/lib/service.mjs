// Starts the real kestrix-service for a test on a free loopback port and a temporary SQLite
// file (or, when the pass runs on PostgreSQL, a fresh database on the pass's throwaway server),
// and waits until it answers /ravix/health. Browser tests and service tests share it.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sharedPostgres, TEST_STORE } from './postgres.mjs';

export const REPO_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const BUILD_DIR = process.env.KESTRIX_BUILD_DIR
  ? resolve(process.env.KESTRIX_BUILD_DIR)
  : join(REPO_DIR, 'build');
// KESTRIX_SERVICE_BIN runs the suites against another build of the service (the sanitizer builds).
export const SERVICE_BINARY = process.env.KESTRIX_SERVICE_BIN
  ? resolve(process.env.KESTRIX_SERVICE_BIN)
  : join(BUILD_DIR, 'service', 'kestrix-service');

const START_TIMEOUT_MS = 60_000;
const SANITIZER_REPORT = /ERROR: (AddressSanitizer|LeakSanitizer)|WARNING: ThreadSanitizer|runtime error: /;
const STOP_TIMEOUT_MS = 20_000;

/** The local certificate and key; made on demand so a test never depends on build order. */
export function localCertificate() {
  for (const dir of [join(BUILD_DIR, 'tls'), join(REPO_DIR, 'build', 'tls')]) {
    const cert = join(dir, 'localhost.pem');
    const key = join(dir, 'localhost.key');
    if (existsSync(cert) && existsSync(key)) return { cert, key, ca: readFileSync(cert) };
  }
  execFileSync(join(REPO_DIR, 'scripts', 'make-dev-cert'), { stdio: 'ignore' });
  const dir = join(REPO_DIR, 'build', 'tls');
  const cert = join(dir, 'localhost.pem');
  return { cert, key: join(dir, 'localhost.key'), ca: readFileSync(cert) };
}

/**
 * One HTTP(S) request to a started service. `body` is sent as JSON unless `rawBody` (a string
 * or Buffer) is given; `chunked` sends the raw body with chunked transfer encoding. `desk`
 * ({cert, key} PEM texts, or null for none) overrides the desk certificate the service was
 * started with; `localAddress` is the address the request leaves from.
 * Resolves to {status, headers, text, json, bytes} (json is undefined when the body is not JSON;
 * bytes is the body as received, for answers that are not text).
 */
export function serviceRequest(service, method, path, options = {}) {
  const url = new URL(service.baseUrl + path);
  const headers = { ...(options.headers ?? {}) };
  let payload = options.rawBody;
  if (payload === undefined && options.body !== undefined) {
    payload = JSON.stringify(options.body);
  }
  if (payload !== undefined && !Object.keys(headers).some((h) => h.toLowerCase() === 'content-type')) {
    headers['Content-Type'] = 'application/json';
  }
  if (payload !== undefined && !options.chunked) headers['Content-Length'] = Buffer.byteLength(payload);
  const send = url.protocol === 'https:' ? httpsRequest : httpRequest;
  const desk = 'desk' in options ? options.desk : service.desk;
  return new Promise((resolvePromise, reject) => {
    const req = send(
      {
        hostname: url.hostname,
        port: url.port,
        path: url.pathname + url.search,
        method,
        headers,
        ca: service.ca,
        cert: desk?.cert,
        key: desk?.key,
        localAddress: options.localAddress,
        agent: false,
      },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          const bytes = Buffer.concat(chunks);
          const text = bytes.toString('utf8');
          let json;
          try {
            json = JSON.parse(text);
          } catch {
            json = undefined;
          }
          resolvePromise({ status: res.statusCode, headers: res.headers, text, json, bytes });
        });
        res.on('error', reject);
      },
    );
    req.on('error', reject);
    if (payload !== undefined) {
      if (options.chunked) {
        const buf = Buffer.from(payload);
        for (let i = 0; i < buf.length; i += 8192) req.write(buf.subarray(i, i + 8192));
      } else {
        req.write(payload);
      }
    }
    req.end();
  });
}

/** The service's log so far, each line parsed (its one plain stdout line, "listening on", left out). */
export function logEntries(service) {
  return service
    .output()
    .split('\n')
    .filter((line) => line && !line.startsWith('kestrix-service listening on '))
    .map((line) => JSON.parse(line));
}

/**
 * startService({db?, dbPath?, store?, allowOrigins?, args?, tls?, desk?, launcher?, env?, binary?}) →
 *   {origin, baseUrl, port, db, dbPath, store, process, output(), stop(signal?), kill9()}
 * `db` is a --db value to reuse (another service's `db`); `dbPath` a SQLite file. Without
 * either, a fresh database of `store` (default: the pass's, KESTRIX_TEST_STORE) is used; a
 * temporary SQLite file is removed when the service stops.
 * `desk` ({cert, key} PEM texts) is the desk certificate the test's own requests present, for
 * a service started with --client-ca.
 */
export async function startService(options = {}) {
  // `binary`: another executable of the service (such as the storage-fault build).
  const binary = options.binary ?? SERVICE_BINARY;
  if (!existsSync(binary)) {
    throw new Error(`kestrix-service not built: ${binary} (run make build or set KESTRIX_BUILD_DIR)`);
  }
  let tempDir;
  let dbPath = options.dbPath;
  let db = options.db ?? (dbPath ? `sqlite:${dbPath}` : undefined);
  const store = db ? (db.startsWith('sqlite:') ? 'sqlite' : 'postgresql') : (options.store ?? TEST_STORE);
  if (!db && store === 'postgresql') {
    db = (await sharedPostgres()).createDatabase();
  } else if (!db) {
    tempDir = mkdtempSync(join(tmpdir(), 'kestrix-service-'));
    dbPath = join(tempDir, 'returns.db');
    db = `sqlite:${dbPath}`;
  }
  if (store === 'sqlite' && !dbPath) dbPath = db.slice('sqlite:'.length);
  const args = ['--listen', '127.0.0.1:0', '--db', db];
  let ca;
  if (options.tls) {
    // `tls: true` serves the local certificate; `{cert, key}` (PEM paths) another one.
    const cert = options.tls === true ? localCertificate() : { ...options.tls, ca: readFileSync(options.tls.cert) };
    ca = cert.ca;
    args.push('--tls-cert', cert.cert, '--tls-key', cert.key);
  } else {
    args.push('--plain-http');
  }
  for (const origin of options.allowOrigins ?? []) args.push('--allow-origin', origin);
  args.push(...(options.args ?? []));

  // `launcher`: a command that execs the service (e.g. prlimit with other resource limits).
  const launcher = options.launcher ?? [];
  const spawnOptions = {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: options.env ? { ...process.env, ...options.env } : process.env,
  };
  const child = launcher.length
    ? spawn(launcher[0], [...launcher.slice(1), binary, ...args], spawnOptions)
    : spawn(binary, args, spawnOptions);
  // Pipes are always drained: a full pipe would stall the service's request log.
  // Whole lines only: a line that arrives in two pieces is joined before it is kept (the log's
  // lines are JSON, read back by tests).
  const lines = [];
  const keeper = () => {
    let rest = '';
    return (chunk) => {
      const parts = (rest + chunk.toString('utf8')).split('\n');
      rest = parts.pop();
      for (const line of parts) if (line) lines.push(line);
      if (lines.length > 400) lines.splice(0, lines.length - 400);
    };
  };
  const keepOut = keeper();
  const keepErr = keeper();
  // A sanitizer build of the service reports a fault on standard error, a leak only as it
  // exits: such a report fails the stop of the service that printed it.
  let sanitizerReport = false;
  const watch = (chunk) => {
    if (SANITIZER_REPORT.test(chunk.toString('utf8'))) sanitizerReport = true;
  };
  child.stdout.on('data', watch);
  child.stderr.on('data', watch);
  const closed = new Promise((res) => child.on('close', res));
  const exited = new Promise((res) => child.on('exit', (code, signal) => res({ code, signal })));
  let exitInfo;
  exited.then((info) => {
    exitInfo = info;
  });

  const port = await new Promise((res, rej) => {
    let buffered = '';
    // A service that never says it listens is killed: left running, it would hold the test
    // process open until it ended by itself.
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      rej(new Error(`kestrix-service did not start:\n${lines.join('\n')}`));
    }, START_TIMEOUT_MS);
    child.stdout.on('data', (chunk) => {
      keepOut(chunk);
      buffered += chunk.toString('utf8');
      const m = /listening on https?:\/\/[^\s:]+:(\d+)/.exec(buffered);
      if (m) {
        clearTimeout(timer);
        res(Number(m[1]));
      }
    });
    child.stderr.on('data', keepErr);
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      rej(new Error(`kestrix-service exited (${code ?? signal}) before listening:\n${lines.join('\n')}`));
    });
  });

  const origin = options.tls ? `https://localhost:${port}` : `http://127.0.0.1:${port}`;
  const service = {
    origin,
    baseUrl: `${origin}/ravix`,
    port,
    db,
    dbPath: store === 'sqlite' ? dbPath : undefined,
    store,
    ca,
    desk: options.desk,
    process: child,
    output: () => lines.join('\n'),
    exited,
    async stop(signal = 'SIGTERM') {
      if (!exitInfo) child.kill(signal);
      const info = await waitExit(exited, child);
      await closed;
      if (tempDir) rmSync(tempDir, { recursive: true, force: true });
      if (sanitizerReport) throw new Error(`kestrix-service reported a sanitizer fault:\n${lines.join('\n')}`);
      return info;
    },
    async kill9() {
      if (!exitInfo) child.kill('SIGKILL');
      return waitExit(exited, child);
    },
  };

  const deadline = Date.now() + START_TIMEOUT_MS;
  for (;;) {
    try {
      const res = await serviceRequest(service, 'GET', '/health');
      if (res.status === 200) break;
    } catch {
      // not answering yet
    }
    if (exitInfo || Date.now() > deadline) {
      await service.kill9();
      throw new Error(`kestrix-service did not answer /ravix/health:\n${lines.join('\n')}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  return service;
}

async function waitExit(exited, child) {
  let timer;
  const timeout = new Promise((res) => {
    timer = setTimeout(() => {
      child.kill('SIGKILL');
      res(null);
    }, STOP_TIMEOUT_MS);
  });
  const info = (await Promise.race([exited, timeout])) ?? (await exited);
  clearTimeout(timer);
  return info;
}
