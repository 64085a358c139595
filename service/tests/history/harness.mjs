// The service under a history run: started on one database, killed with SIGKILL at random
// moments and started again on the same database, its resident memory sampled every second
// for each process lifetime.
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startService } from '../../../e2e/lib/service.mjs';
import { PG_USER, sharedPostgres } from '../../../e2e/lib/postgres.mjs';
import { startPostgresPair } from '../../../e2e/lib/postgres-pair.mjs';
import { REVIEW_ABOVE } from './actions.mjs';

const SERVICE_ARGS = ['--review-above', String(REVIEW_ABOVE)];

/**
 * Resident memory of a process in KiB: all of it, and the part not backed by files (the heap;
 * the rest is mostly the database file mapped by SQLite). Null once the process is gone.
 */
export function residentKiB(pid) {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    const field = (name) => Number(new RegExp(`${name}:\\s+(\\d+) kB`).exec(status)?.[1] ?? NaN);
    const rss = field('VmRSS');
    return Number.isNaN(rss) ? null : { rss, anon: field('RssAnon') };
  } catch {
    return null;
  }
}

/**
 * startHarness({store, replicated}) → {db, current(), kill(), restart(), stop(), failover(), lifetimes, kills, psql?}
 * `current()` resolves to the running service (waiting while it restarts), or null after stop().
 * `replicated` (PostgreSQL): the database lives on a primary with a synchronous standby, and
 * `failover()` switches them under the running service.
 */
export async function startHarness({ store, replicated = false }) {
  let tempDir;
  let db;
  let pg;
  let pair;
  if (replicated) {
    pair = await startPostgresPair();
    db = pair.createDatabase();
  } else if (store === 'postgresql') {
    pg = await sharedPostgres();
    db = pg.createDatabase();
  } else {
    tempDir = mkdtempSync(join(tmpdir(), 'kestrix-history-'));
    db = `sqlite:${join(tempDir, 'returns.db')}`;
  }
  const lifetimes = [];
  let service;
  let starting;
  let stopped = false;
  let sampler;

  const launch = async () => {
    service = await startService({ db, args: SERVICE_ARGS });
    const life = { pid: service.process.pid, startedAt: Date.now(), samples: [], anon: [] };
    lifetimes.push(life);
    clearInterval(sampler);
    const sample = () => {
      const kib = residentKiB(life.pid);
      if (kib !== null) {
        life.samples.push(kib.rss);
        life.anon.push(kib.anon);
      }
    };
    sample();
    sampler = setInterval(sample, 1000);
    return service;
  };
  starting = launch();
  await starting;

  const harness = {
    db,
    store,
    lifetimes,
    kills: 0,
    async current() {
      if (stopped) return null;
      return starting;
    },
    /** SIGKILL now, then start again on the same database. */
    async killAndRestart() {
      if (stopped) return;
      await starting;
      clearInterval(sampler);
      starting = (async () => {
        await service.kill9();
        harness.kills += 1;
        return launch();
      })();
      await starting;
    },
    /**
     * The primary killed and the standby promoted while the service runs on; no kill or restart
     * of the service meanwhile. Answers {killedAt, promotedAt}.
     */
    async failover() {
      await starting;
      const running = service;
      let times;
      starting = (async () => {
        times = await pair.failover();
        return running;
      })();
      await starting;
      return times;
    },
    /** Stops the clients' service for good; the database is kept until remove(). */
    async stop() {
      stopped = true;
      await starting;
      clearInterval(sampler);
      await service.stop();
    },
    /** A clean service on the same database, for reading the final state. */
    async startReader() {
      return startService({ db, args: SERVICE_ARGS });
    },
    /** The audit trail, oldest first, straight from the database. */
    audit() {
      return readAudit(db, pair ? pair.current : pg);
    },
    /** Size of a SQLite database with its write-ahead log (0 on PostgreSQL). */
    databaseBytes() {
      if (!tempDir) return 0;
      const size = (f) => (existsSync(f) ? statSync(f).size : 0);
      const file = db.slice('sqlite:'.length);
      return size(file) + size(`${file}-wal`);
    },
    remove() {
      if (tempDir) rmSync(tempDir, { recursive: true, force: true });
      pair?.remove();
    },
  };
  return harness;
}

const AUDIT_SQL = 'SELECT id, action, return_id AS returnId, records, actor, body FROM audit ORDER BY id';

async function readAudit(db, pg) {
  const { execFileSync } = await import('node:child_process');
  if (db.startsWith('sqlite:')) {
    const out = execFileSync('sqlite3', ['-json', '-readonly', db.slice('sqlite:'.length), AUDIT_SQL], {
      encoding: 'utf8', maxBuffer: 1 << 30,
    });
    return out.trim() ? JSON.parse(out) : [];
  }
  const name = new URL(db.replace(/@[^/]*\//, '@host/')).pathname.slice(1);
  const sql = `SELECT coalesce(json_agg(a), '[]') FROM (SELECT id, action, return_id AS "returnId", records, actor, body FROM audit ORDER BY id) a`;
  // psql of the pass's server over its trusted socket; the trail of a long run exceeds the
  // default output buffer.
  const out = execFileSync('psql', ['-h', pg.socketDir, '-p', String(pg.port), '-U', PG_USER, '-d', name, '-XAtq',
    '-v', 'ON_ERROR_STOP=1', '-c', sql], { encoding: 'utf8', maxBuffer: 1 << 30 });
  return JSON.parse(out).map((e) => ({ ...e, id: Number(e.id), returnId: e.returnId === null ? null : Number(e.returnId) }));
}
