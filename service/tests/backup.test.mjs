// Online backup while writes go on, and its restore: on SQLite through `kestrix-service backup`,
// on PostgreSQL through pg_dump and pg_restore as the README documents them. Every action
// acknowledged before the backup began must be in the copy, as the original served it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { PG_USER, pgProgram, sharedPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { NEW_RETURN, client, expectStatus, startService } from './helpers.mjs';

const ONLY_ON_SQLITE = { skip: TEST_STORE !== 'sqlite' && 'runs in the SQLite pass' };
const ONLY_ON_POSTGRES = { skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass' };

// On SQLite, enough demo data that the copy takes several steps of the backup; PostgreSQL makes
// demo data more slowly, and its dump is one snapshot whatever the size.
const SEEDED = { sqlite: 1500, postgresql: 200 };
const ACKS_BEFORE_BACKUP = 40;
// The statuses a stream record passes through, in order.
const CHAIN = ['RMA_ISSUED', 'IN_TRANSIT', 'RECEIVED'];

/** Runs a program to its end; resolves {status, stdout, stderr}. */
function run(command, args, env = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (c) => (stdout += c));
    child.stderr.on('data', (c) => (stderr += c));
    child.on('error', reject);
    child.on('exit', (status) => resolve({ status, stdout, stderr }));
  });
}

/**
 * Writes run by two workers, each walking new returns along CHAIN. An action counts as
 * acknowledged before the backup when its answer arrived before `backupBegins()` was called.
 */
function writeStream(api) {
  const records = new Map();
  const state = { phase: 'before', stop: false, acks: 0, failure: undefined };
  const note = (record, status) => {
    state.acks += 1;
    if (state.phase === 'before') record.lastBefore = status;
  };
  const worker = async (w) => {
    for (let n = 0; !state.stop; n += 1) {
      const created = await expectStatus(api.post('/returns', { ...NEW_RETURN, orderId: `ORD-STREAM-${w}-${n}` }), 201);
      const record = { id: created.id, rmaNumber: created.rmaNumber, lastBefore: undefined };
      records.set(created.id, record);
      note(record, 'RMA_ISSUED');
      await expectStatus(
        api.put(`/returns/${created.id}`, { returnCarrier: 'UPS', returnTrackingNumber: `1Z${w}${n}` }),
        200,
      );
      note(record, 'IN_TRANSIT');
      await expectStatus(api.post(`/rmas/${created.rmaNumber}/receive`, { receivedBy: 'Dana' }), 200);
      note(record, 'RECEIVED');
    }
  };
  const done = Promise.all([0, 1].map((w) => worker(w).catch((e) => (state.failure ??= e))));
  return {
    records,
    acks: () => state.acks,
    backupBegins() {
      state.phase = 'during';
    },
    async stop() {
      state.stop = true;
      await done;
      if (state.failure) throw state.failure;
    },
  };
}

async function until(condition, what) {
  for (let i = 0; i < 6000 && !condition(); i += 1) await new Promise((r) => setTimeout(r, 10));
  assert.ok(condition(), what);
}

/**
 * The whole case: a stream of writes on `original`; `backup()` is started once enough actions
 * are acknowledged and runs while the stream goes on; `restore()` answers a service on the copy.
 */
async function backupDuringWrites(original, backup, restore) {
  const api = client(original);
  // The demo returns, as the original serves them before any stream write.
  const seeded = await expectStatus(api.get('/returns?limit=1000'), 200);
  // (Demo data deletes a few returns, which leave the list.)
  assert.ok(seeded.length >= Math.min(SEEDED[original.store], 1000) * 0.9, `${seeded.length} demo returns`);

  const stream = writeStream(api);
  await until(() => stream.acks() >= ACKS_BEFORE_BACKUP, 'the stream of writes made no progress');
  stream.backupBegins();
  const acksAtStart = stream.acks();
  await backup();
  await stream.stop();
  assert.ok(stream.acks() > acksAtStart, 'writes went on while the backup ran');

  // What the original serves for everything acknowledged before the backup began.
  const complete = [...stream.records.values()].filter((r) => r.lastBefore === 'RECEIVED');
  const partial = [...stream.records.values()].filter((r) => r.lastBefore && r.lastBefore !== 'RECEIVED');
  assert.ok(complete.length > 0, 'some returns went the whole way before the backup');
  const served = async (target) => {
    const out = {};
    for (const r of complete) {
      out[r.id] = {
        ret: await expectStatus(client(target).get(`/returns/${r.id}`), 200),
        rma: await expectStatus(client(target).get(`/rmas/${r.rmaNumber}`), 200),
      };
    }
    return out;
  };
  // Every fourth of the newest (up to 1000) demo returns (every status is among them), one by one.
  const seededNow = async (target) => {
    const answers = [];
    for (let i = 0; i < seeded.length; i += 4)
      answers.push(await expectStatus(client(target).get(`/returns/${seeded[i].id}`), 200));
    return answers;
  };
  const before = await served(original);
  const seededBefore = await seededNow(original);

  const copy = await restore();
  try {
    assert.deepEqual(await served(copy), before, 'returns completed before the backup, as the original served them');
    assert.deepEqual(await seededNow(copy), seededBefore, 'the demo returns, as the original served them');
    // A return part-way along its chain when the backup began holds at least its acknowledged steps.
    for (const r of partial) {
      const ret = await expectStatus(client(copy).get(`/returns/${r.id}`), 200);
      assert.ok(CHAIN.indexOf(ret.status) >= CHAIN.indexOf(r.lastBefore), `${r.rmaNumber}: ${ret.status} < ${r.lastBefore}`);
    }
  } finally {
    await copy.stop();
  }
}

test('a backup taken during a stream of writes passes integrity_check and restores every acknowledged action', ONLY_ON_SQLITE, async () => {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-backup-'));
  const dbPath = join(dir, 'returns.db');
  const copyPath = join(dir, 'copy.db');
  let original = await startService({ dbPath, args: ['--seed-demo', String(SEEDED.sqlite)] });
  try {
    let result;
    await backupDuringWrites(
      original,
      async () => {
        result = await run(SERVICE_BINARY, ['backup', '--db', `sqlite:${dbPath}`, '--to', copyPath]);
        assert.equal(result.status, 0, result.stderr);
        // So are the running service's own files.
        for (const file of [dbPath, `${dbPath}-wal`, `${dbPath}-shm`]) assert.equal(statSync(file).mode & 0o777, 0o600, file);
      },
      async () => {
        const check = await run('sqlite3', [copyPath, 'PRAGMA integrity_check']);
        assert.equal(check.stdout.trim(), 'ok', check.stderr);
        // Restore as documented: stop the service, put the copy in place of the database file
        // (its -wal and -shm files go: they belong to the database being replaced), start it.
        await original.stop();
        original = undefined;
        for (const extra of ['-wal', '-shm']) rmSync(dbPath + extra, { force: true });
        copyFileSync(copyPath, dbPath);
        return startService({ dbPath });
      },
    );
    const m = /^kestrix-service backup: copied .* to .*copy\.db \((\d+) pages, (\d+) bytes\)\n$/.exec(result.stdout);
    assert.ok(m, result.stdout);
    assert.equal(Number(m[2]), statSync(copyPath).size);
    // Every customer's name and address is in the copy: for its owner only, whatever the umask.
    assert.equal(statSync(copyPath).mode & 0o777, 0o600);
    // The demo data makes a copy of several steps, which reports its progress as it goes.
    assert.ok(Number(m[1]) > 256, result.stdout);
    assert.match(result.stderr, /kestrix-service backup: \d+ of \d+ pages copied/);

    // An existing copy is never overwritten unless asked.
    const again = await run(SERVICE_BINARY, ['backup', '--db', `sqlite:${dbPath}`, '--to', copyPath]);
    assert.equal(again.status, 1);
    assert.match(again.stderr, /copy\.db already exists: choose a new file, or give --force to replace it/);
    assert.equal(statSync(copyPath).size, Number(m[2]));
  } finally {
    await original?.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a PostgreSQL database is dumped with pg_dump during writes and restored with pg_restore', ONLY_ON_POSTGRES, async () => {
  const pg = await sharedPostgres();
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-pgdump-'));
  const dump = join(dir, 'kestrix.dump');
  const url = pg.createDatabase();
  // The password travels in PGPASSWORD, never on a command line.
  const withoutPassword = (u) => u.replace(`${PG_USER}:${pg.password}@`, `${PG_USER}@`);
  const env = { PGPASSWORD: pg.password };
  const original = await startService({ db: url, args: ['--seed-demo', String(SEEDED.postgresql)] });
  try {
    // The backup subcommand points to the PostgreSQL tools, and keeps the password to itself.
    const pointer = await run(SERVICE_BINARY, ['backup', '--db', url, '--to', join(dir, 'x')]);
    assert.equal(pointer.status, 2);
    assert.match(pointer.stderr, /pg_dump --format=custom/);
    assert.ok(!pointer.stderr.includes(pg.password) && !pointer.stdout.includes(pg.password));

    await backupDuringWrites(
      original,
      async () => {
        const res = await run(pgProgram('pg_dump'), ['--format=custom', `--file=${dump}`, withoutPassword(url)], env);
        assert.equal(res.status, 0, res.stderr);
      },
      async () => {
        const target = pg.createDatabase();
        const res = await run(pgProgram('pg_restore'), ['--no-owner', `--dbname=${withoutPassword(target)}`, dump], env);
        assert.equal(res.status, 0, res.stderr);
        return startService({ db: target });
      },
    );
  } finally {
    await original.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});
