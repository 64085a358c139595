// A primary PostgreSQL server with a synchronous standby, for failover tests: the standby is a
// pg_basebackup of the primary, streaming from it; a commit is acknowledged only once the
// standby has it (synchronous_standby_names = '*', synchronous_commit = on). `failover()` does
// what an operator's failover tool would: kill -9 of the primary's postmaster, then promotion
// of the standby.
import { execFile } from 'node:child_process';
import { chownSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { binDir, clientOf, freePort, owner, PG_USER, runPg, startPostgres } from './postgres.mjs';

const asRoot = process.getuid?.() === 0;

/** pg_ctl without blocking the event loop: the clients go on meanwhile. */
function pgCtl(bin, args) {
  const program = join(bin, 'pg_ctl');
  const [command, full] = asRoot ? ['runuser', ['-u', 'postgres', '--', program, ...args]] : [program, args];
  return new Promise((resolve, reject) => {
    execFile(command, full, { cwd: tmpdir(), timeout: 120_000 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`pg_ctl ${args.join(' ')} failed: ${stderr || error.message}`));
      else resolve(stdout);
    });
  });
}

/**
 * startPostgresPair() → {url(db), createDatabase(), psql(db, sql), primaryPort, standbyPort, failover(), remove()}
 * `url` names both servers with target_session_attrs=read-write, so a client always writes to
 * whichever is primary; `psql` runs on the current primary.
 */
export async function startPostgresPair() {
  const bin = binDir();
  const primary = await startPostgres();
  const root = mkdtempSync(join(tmpdir(), 'kestrix-pg-standby-'));
  const data = join(root, 'data');
  if (asRoot) {
    const { uid, gid } = owner();
    chownSync(root, uid, gid);
  }
  const port = await freePort();
  let removed = false;
  const standby = clientOf({ port, password: primary.password, socketDir: root });
  const stopStandby = () => {
    try {
      runPg(bin, 'pg_ctl', ['-D', data, '-m', 'immediate', '-w', 'stop']);
    } catch {
      // not running
    }
  };
  const remove = () => {
    if (removed) return;
    removed = true;
    stopStandby();
    rmSync(root, { recursive: true, force: true });
    primary.remove();
  };
  process.once('exit', remove);
  try {
    // Over the primary's trusted socket; -R leaves the standby's settings (standby.signal and
    // primary_conninfo) in the copy.
    runPg(bin, 'pg_basebackup', ['-h', primary.socketDir, '-p', String(primary.port), '-U', PG_USER, '-D', data,
      '-R', '-X', 'stream', '--no-sync']);
    runPg(bin, 'pg_ctl', [
      '-D', data, '-l', join(root, 'server.log'), '-w', '-t', '60',
      '-o', `-p ${port} -k ${root} -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=off -c full_page_writes=off`,
      'start',
    ]);
    primary.psql('postgres', "ALTER SYSTEM SET synchronous_standby_names = '*'");
    primary.psql('postgres', 'SELECT pg_reload_conf()');
    for (let i = 0; ; i++) {
      if (primary.psql('postgres', "SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'") === '1') break;
      if (i > 300) throw new Error('the standby never became synchronous');
      await new Promise((r) => setTimeout(r, 100));
    }
  } catch (e) {
    remove();
    throw e;
  }

  let current = primary;
  const pair = {
    primaryPort: primary.port,
    standbyPort: port,
    password: primary.password,
    get current() {
      return current;
    },
    url: (db) =>
      `postgresql://${PG_USER}:${primary.password}@127.0.0.1:${primary.port},127.0.0.1:${port}/${db}?target_session_attrs=read-write`,
    psql: (db, sql) => current.psql(db, sql),
    createDatabase(name) {
      const url = current.createDatabase(name);
      return pair.url(new URL(url).pathname.slice(1));
    },
    /** kill -9 of the primary's postmaster, then the standby promoted; answers when each happened. */
    async failover() {
      const pid = Number(readFileSync(join(primary.root, 'data', 'postmaster.pid'), 'utf8').split('\n')[0]);
      const killedAt = Date.now();
      process.kill(pid, 'SIGKILL');
      await pgCtl(bin, ['-D', data, '-w', '-t', '60', 'promote']);
      const promotedAt = Date.now();
      current = standby;
      return { killedAt, promotedAt };
    },
    remove,
  };
  return pair;
}
