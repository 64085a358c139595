// Every file the service writes (a backup, an export) and every folder it makes: made in
// private, never through a link planted under its name or its .partial name, never over the
// live database, never over an existing file unless --force.
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import {
  existsSync, linkSync, lstatSync, mkdtempSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { NEW_RETURN, client, expectStatus, startService } from './helpers.mjs';

const ONLY_ON_SQLITE = { skip: TEST_STORE !== 'sqlite' && 'SQLite files; runs in the SQLite pass' };
const DAY = new Date().toISOString().slice(0, 10);
const tempDirs = [];
after(() => tempDirs.forEach((d) => rmSync(d, { recursive: true, force: true })));
const sqlite = (path, sql) => execFileSync('sqlite3', [path, sql], { encoding: 'utf8' }).trim();
function tempDir() {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-files-'));
  tempDirs.push(dir);
  return dir;
}

/** Runs the service binary to its end: {status, stdout, stderr}. */
function run(args, { umask } = {}) {
  const [command, all] = umask === undefined ? [SERVICE_BINARY, args] : ['sh', ['-c', `umask ${umask} && exec "$@"`, 'sh', SERVICE_BINARY, ...args]];
  return new Promise((resolve) => {
    execFile(command, all, { encoding: 'utf8' }, (error, stdout, stderr) =>
      resolve({ status: error ? error.code : 0, stdout, stderr }));
  });
}

// The two writers, each as a command line writing to `file` from the database `db`.
const WRITERS = {
  export: (db, file, ...more) => ['export', 'refunds', '--db', db, '--from', DAY, '--to', DAY, '--to-file', file, ...more],
  backup: (db, file, ...more) => ['backup', '--db', db, '--to', file, ...more],
};
const writersOn = (store) => (store === 'sqlite' ? Object.entries(WRITERS) : [['export', WRITERS.export]]);

let shared;
async function sharedService() {
  shared ??= await startService();
  return shared;
}
after(() => shared?.stop());

test('a link planted at FILE.partial is refused, and what it points to is left alone', async (t) => {
  const service = await sharedService();
  for (const [name, command] of writersOn(service.store)) {
    await t.test(name, async () => {
      const dir = tempDir();
      const victim = join(dir, 'victim.txt');
      writeFileSync(victim, 'not yours');
      const file = join(dir, 'out');
      symlinkSync(victim, `${file}.partial`);
      const res = await run(command(service.db, file));
      assert.equal(res.status, 1, res.stderr);
      assert.match(res.stderr, /out\.partial exists and is not a regular file/);
      assert.equal(readFileSync(victim, 'utf8'), 'not yours');
      assert.ok(lstatSync(`${file}.partial`).isSymbolicLink());
      assert.ok(!existsSync(file));
    });
  }
});

test('an existing FILE is kept unless --force, and the file written is its owner\'s only', async (t) => {
  const service = await sharedService();
  for (const [name, command] of writersOn(service.store)) {
    await t.test(name, async () => {
      const dir = tempDir();
      const file = join(dir, 'out');
      writeFileSync(file, 'an earlier one');
      const kept = await run(command(service.db, file));
      assert.equal(kept.status, 1, kept.stderr);
      assert.match(kept.stderr, /out already exists: choose a new file, or give --force to replace it/);
      assert.equal(readFileSync(file, 'utf8'), 'an earlier one');
      assert.ok(!existsSync(`${file}.partial`));

      // Under an open umask the new file is still for its owner only.
      const forced = await run(command(service.db, file, '--force'), { umask: '000' });
      assert.equal(forced.status, 0, forced.stderr);
      assert.notEqual(readFileSync(file, 'utf8'), 'an earlier one');
      assert.equal(statSync(file).mode & 0o777, 0o600);
      assert.ok(!existsSync(`${file}.partial`));
    });
  }
});

test('the live database and its -wal and -shm are neither FILE nor FILE.partial, --force or not', ONLY_ON_SQLITE, async (t) => {
  const dir = tempDir();
  // The live database's own name ends in .partial, so that FILE.partial can be it.
  const live = join(dir, 'returns.partial');
  const service = await startService({ dbPath: live });
  try {
    await expectStatus(client(service).post('/returns', NEW_RETURN), 201);
    const db = `sqlite:${live}`;
    const inode = statSync(live).ino;
    const count = () => sqlite(live, 'SELECT count(*) FROM returns');
    const before = count();
    const hardLink = join(dir, 'also.db');
    linkSync(live, hardLink);
    const walLink = join(dir, 'wal-link');
    linkSync(`${live}-wal`, walLink);
    linkSync(live, join(dir, 'linked.partial'));
    linkSync(`${live}-wal`, join(dir, 'wal.partial'));
    // FILE itself, then FILE whose .partial is a live file.
    const targets = [live, `${live}-wal`, `${live}-shm`, hardLink, walLink, `${dir}/./returns.partial`,
      join(dir, 'returns'), join(dir, 'linked'), join(dir, 'wal')];
    for (const [name, command] of Object.entries(WRITERS)) {
      for (const target of targets) {
        for (const force of [[], ['--force']]) {
          await t.test(`${name} ${target.slice(dir.length + 1)} ${force.join('')}`, async () => {
            const res = await run(command(db, target, ...force));
            assert.equal(res.status, 1, res.stderr);
            assert.match(res.stderr, /is the live database/);
          });
        }
      }
    }
    assert.equal(statSync(live).ino, inode, 'the live database file is the same file');
    for (const name of ['linked.partial', 'wal.partial']) assert.ok(existsSync(join(dir, name)), name);
    assert.equal(sqlite(live, 'PRAGMA integrity_check'), 'ok');
    assert.equal(count(), before);
    await expectStatus(client(service).post('/returns', NEW_RETURN), 201);
  } finally {
    await service.stop();
  }
});

test('the folders made for a new database are for the service\'s user only, whatever the umask', ONLY_ON_SQLITE, async () => {
  const dir = tempDir();
  const dbPath = join(dir, 'made', 'by', 'service', 'returns.db');
  const service = await startService({ dbPath, launcher: ['sh', '-c', 'umask 000 && exec "$@"', 'sh'] });
  try {
    for (const folder of [join(dir, 'made'), join(dir, 'made', 'by'), join(dir, 'made', 'by', 'service')])
      assert.equal(statSync(folder).mode & 0o777, 0o700, folder);
    assert.equal(statSync(dbPath).mode & 0o777, 0o600);
  } finally {
    await service.stop();
  }
});
