// A throwaway PostgreSQL server for tests: initdb into a temporary folder, started with pg_ctl on
// a free loopback port, removed afterwards (also when the test process fails). Runs as the
// `postgres` user when the tests run as root, since the server refuses to run as root.
import { execFileSync, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { chownSync, existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const PG_USER = 'kestrix';

export function binDir() {
  const versions = existsSync('/usr/lib/postgresql')
    ? readdirSync('/usr/lib/postgresql').filter((v) => /^\d+$/.test(v)).sort((a, b) => b - a)
    : [];
  for (const v of versions) {
    const dir = `/usr/lib/postgresql/${v}/bin`;
    if (existsSync(join(dir, 'pg_ctl'))) return dir;
  }
  try {
    return execFileSync('pg_config', ['--bindir'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('PostgreSQL server programs not found: run scripts/setup (Debian package postgresql)');
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const asRoot = process.getuid?.() === 0;

export function owner() {
  const uid = Number(execFileSync('id', ['-u', 'postgres'], { encoding: 'utf8' }).trim());
  const gid = Number(execFileSync('id', ['-g', 'postgres'], { encoding: 'utf8' }).trim());
  return { uid, gid };
}

/** Runs a server program, as `postgres` when we are root; throws with its output on failure. */
export function runPg(bin, program, args) {
  const command = asRoot ? 'runuser' : join(bin, program);
  const full = asRoot ? ['-u', 'postgres', '--', join(bin, program), ...args] : args;
  const res = spawnSync(command, full, { encoding: 'utf8', timeout: 120_000, cwd: tmpdir() });
  if (res.status !== 0) {
    throw new Error(`${program} ${args.join(' ')} failed (${res.status ?? res.signal}):\n${res.stdout}\n${res.stderr}`);
  }
  return res.stdout;
}

/** The full path of a PostgreSQL program (pg_dump, pg_restore, …) of the newest installed version. */
export function pgProgram(name) {
  return join(binDir(), name);
}

/** What a test needs to reach a running server: URLs, psql, new databases. */
export function clientOf({ port, password, socketDir }) {
  const client = {
    port,
    password,
    socketDir,
    url: (db) => `postgresql://${PG_USER}:${password}@127.0.0.1:${port}/${db}`,
    /** Runs SQL through psql over the trusted socket; answers its unaligned output. */
    psql(db, sql) {
      const res = spawnSync(join(binDir(), 'psql'), ['-h', socketDir, '-p', String(port), '-U', PG_USER, '-d', db,
        '-v', 'ON_ERROR_STOP=1', '-XAtq', '-c', sql], { encoding: 'utf8', timeout: 60_000 });
      if (res.status !== 0) throw new Error(`psql failed: ${res.stderr}`);
      return res.stdout.trim();
    },
    /** A new empty database; answers its URL (password included). */
    createDatabase(name = `kestrix_${randomBytes(6).toString('hex')}`) {
      client.psql('postgres', `CREATE DATABASE ${name}`);
      return client.url(name);
    },
  };
  return client;
}

/**
 * startPostgres({durable?}) → {port, password, socketDir, url(db), createDatabase(), psql(db, sql), stop(),
 * start(), remove()}. Password logins over TCP (scram), trusted logins over the folder's socket.
 */
export async function startPostgres({ durable = false } = {}) {
  const bin = binDir();
  const root = mkdtempSync(join(tmpdir(), 'kestrix-pg-'));
  const data = join(root, 'data');
  const password = randomBytes(12).toString('hex');
  writeFileSync(join(root, 'pwfile'), `${password}\n`);
  if (asRoot) {
    const { uid, gid } = owner();
    chownSync(root, uid, gid);
    chownSync(join(root, 'pwfile'), uid, gid);
  }
  const port = await freePort();
  let removed = false;
  const server = {
    ...clientOf({ port, password, socketDir: root }),
    root,
    start() {
      // fsync off unless asked: these databases live for one test run, and the tests kill
      // services, never this server's machine. Benchmarks of durable writes ask for it.
      const speed = durable ? '' : ' -c fsync=off -c full_page_writes=off';
      runPg(bin, 'pg_ctl', [
        '-D', data, '-l', join(root, 'server.log'), '-w', '-t', '60',
        '-o', `-p ${port} -k ${root} -c listen_addresses=127.0.0.1 -c max_connections=300${speed}`,
        'start',
      ]);
    },
    stop(mode = 'fast') {
      runPg(bin, 'pg_ctl', ['-D', data, '-m', mode, '-w', 'stop']);
    },
    remove() {
      if (removed) return;
      removed = true;
      try {
        server.stop('immediate');
      } catch {
        // already stopped
      }
      rmSync(root, { recursive: true, force: true });
    },
  };
  process.once('exit', () => server.remove());
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.once(signal, () => {
      server.remove();
      process.kill(process.pid, signal);
    });
  }
  runPg(bin, 'initdb', ['-D', data, '-U', PG_USER, `--pwfile=${join(root, 'pwfile')}`, '--auth-local=trust',
    '--auth-host=scram-sha-256', '--encoding=UTF8', '--locale=C.UTF-8', '--no-sync']);
  try {
    server.start();
  } catch (e) {
    server.remove();
    throw e;
  }
  return server;
}

let shared;
/**
 * The server of this test pass: the one scripts/test started (KESTRIX_TEST_POSTGRES, see
 * with-postgres.mjs), else one started for this process on first use.
 */
export async function sharedPostgres() {
  if (!shared) {
    const given = process.env.KESTRIX_TEST_POSTGRES;
    if (given) {
      shared = Promise.resolve(clientOf(JSON.parse(given)));
    } else {
      shared = startPostgres();
    }
  }
  return shared;
}

/** The store the service tests run on: "sqlite" unless the pass asks for "postgresql". */
export const TEST_STORE = process.env.KESTRIX_TEST_STORE === 'postgresql' ? 'postgresql' : 'sqlite';
