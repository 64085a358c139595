// --db is read strictly: sqlite:PATH, a postgresql:// (postgres://) URL, or libpq's keyword
// form. Anything else stops the start with one line naming those forms, never the value given
// (it may hold a password), and no database is made. No fragment of a password reaches the log.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve as absolute } from 'node:path';
import { after, test } from 'node:test';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { PG_USER, sharedPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { client, expectStatus, startService } from './helpers.mjs';

const ONLY_ON_POSTGRES = { skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass' };
const FORMS = /--db takes sqlite:PATH, a postgresql:\/\/USER@HOST\[:PORT\]\/DATABASE URL \(or postgres:\/\/…\), or libpq's keyword form/;
const tempDirs = [];
after(() => tempDirs.forEach((d) => rmSync(d, { recursive: true, force: true })));

/** Runs the binary in a new empty folder: {status, stdout, stderr, left} (`left`: what it made there). */
function runIn(args) {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-db-forms-'));
  tempDirs.push(dir);
  return new Promise((resolve) => {
    execFile(absolute(SERVICE_BINARY), args, { cwd: dir, encoding: 'utf8', timeout: 30_000 }, (error, stdout, stderr) =>
      resolve({ status: error ? error.code : 0, stdout, stderr, left: readdirSync(dir) }));
  });
}

// Each command that takes --db, as a command line around the value.
const COMMANDS = {
  service: (db) => ['--plain-http', '--listen', '127.0.0.1:0', '--db', db],
  backup: (db) => ['backup', '--db', db, '--to', 'copy.db'],
  export: (db) => ['export', 'refunds', '--db', db, '--from', '2026-01-01', '--to', '2026-01-02'],
};
const PREFIX = { service: 'kestrix-service: ', backup: 'kestrix-service backup: ', export: 'kestrix-service export: ' };

test('a value in none of the accepted forms is refused in one line that does not repeat it', async (t) => {
  const values = ['/var/tmp/kestrix-Secret1/returns.db', 'returns-Secret2.db', 'mysql://u:Secret3@db/returns', 'sqlite:',
    'Secret4=x', 'postgresql:/Secret5@db/returns'];
  for (const [name, command] of Object.entries(COMMANDS)) {
    for (const value of values) {
      await t.test(`${name} ${value}`, async () => {
        const res = await runIn(command(value));
        assert.equal(res.status, 2, res.stderr);
        const lines = res.stderr.trimEnd().split('\n');
        assert.equal(lines.length, 1, res.stderr);
        assert.ok(lines[0].startsWith(PREFIX[name]), lines[0]);
        assert.match(lines[0], FORMS);
        assert.doesNotMatch(res.stderr + res.stdout, /Secret/);
        assert.deepEqual(res.left, [], 'nothing is made');
      });
    }
  }
});

test('a password holding an unencoded @ or / is refused before any connection, no fragment shown', async (t) => {
  const fragments = ['PwHead', 'PwMiddle', 'PwTail'];
  for (const password of ['PwHead@PwMiddle/PwTail', 'PwHead/PwMiddle@PwTail', 'PwHead@PwMiddle@PwTail']) {
    await t.test(password, async () => {
      const res = await runIn(COMMANDS.service(`postgresql://${PG_USER}:${password}@127.0.0.1:1/returns`));
      assert.equal(res.status, 2, res.stderr);
      assert.match(res.stderr, /--db holds an @ or \/ that is not percent-encoded .*: write them as %40 and %2F/);
      for (const f of fragments) assert.ok(!res.stderr.includes(f) && !res.stdout.includes(f), `${f} in ${res.stderr}`);
    });
  }
  // Percent-encoded, the same password is taken; the failed connection's message shows none of it.
  const encoded = await runIn(COMMANDS.service(`postgresql://${PG_USER}:PwHead%40PwMiddle%2FPwTail@127.0.0.1:1/returns`));
  assert.equal(encoded.status, 1, encoded.stderr);
  assert.match(encoded.stderr, /cannot reach the database postgresql:\/\/kestrix@127\.0\.0\.1:1\/returns/);
  for (const f of fragments) assert.ok(!encoded.stderr.includes(f), `${f} in ${encoded.stderr}`);
});

test('libpq\'s keyword form names a PostgreSQL database, never a SQLite file', async () => {
  const res = await runIn(COMMANDS.service(`host=127.0.0.1 port=1 dbname=returns user=${PG_USER} password=KwSecret connect_timeout=1`));
  assert.equal(res.status, 1, res.stderr);
  assert.match(res.stderr, /cannot reach the database postgresql:\/\/kestrix@127\.0\.0\.1:1\/returns/);
  assert.doesNotMatch(res.stderr, /KwSecret/);
  assert.deepEqual(res.left, [], 'no SQLite file was made');
});

test('a service started with the keyword form works on that PostgreSQL database', ONLY_ON_POSTGRES, async () => {
  const pg = await sharedPostgres();
  const url = new URL(pg.createDatabase());
  const keywords = `host=${url.hostname} port=${url.port} dbname=${url.pathname.slice(1)} user=${PG_USER} password=${pg.password}`;
  const service = await startService({ db: keywords });
  try {
    const stats = await expectStatus(client(service).get('/returns/stats'), 200);
    assert.ok(stats);
    assert.ok(!service.output().includes(pg.password), 'the password is never logged');
    assert.match(service.output(), /"msg":"database open","store":"postgresql"/);
  } finally {
    await service.stop();
  }
});
