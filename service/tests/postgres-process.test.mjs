// The service on PostgreSQL as a process: where the password may come from and that it is never
// printed, a server that goes away and comes back, and moving a SQLite database over.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { PG_USER, sharedPostgres, startPostgres, TEST_STORE } from '../../e2e/lib/postgres.mjs';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { client, expectStatus, NEW_RETURN, returnAt, startService } from './helpers.mjs';

const ONLY_ON_POSTGRES = { skip: TEST_STORE !== 'postgresql' && 'runs in the PostgreSQL pass' };

const run = (args, env = {}) =>
  spawnSync(SERVICE_BINARY, args, { encoding: 'utf8', timeout: 60_000, env: { ...process.env, ...env } });

test('the password may come from the URL, PGPASSWORD, ~/.pgpass or --db-password-file', ONLY_ON_POSTGRES, async (t) => {
  const pg = await sharedPostgres();
  const url = pg.createDatabase();
  const bare = url.replace(`:${pg.password}@`, '@');
  const home = mkdtempSync(join(tmpdir(), 'kestrix-home-'));
  writeFileSync(join(home, '.pgpass'), `127.0.0.1:${pg.port}:*:${PG_USER}:${pg.password}\n`);
  chmodSync(join(home, '.pgpass'), 0o600);
  // As systemd's LoadCredential= hands it over: the password alone, on one line.
  const passwordFile = join(home, 'db-password');
  writeFileSync(passwordFile, `${pg.password}\n`, { mode: 0o600 });
  const cases = [
    ['in the URL', { db: url }],
    ['from PGPASSWORD', { db: bare, env: { PGPASSWORD: pg.password } }],
    ['from ~/.pgpass', { db: bare, env: { HOME: home, PGPASSWORD: '' } }],
    ['from --db-password-file', { db: bare, args: ['--db-password-file', passwordFile], env: { HOME: '/nonexistent', PGPASSWORD: '' } }],
  ];
  try {
    for (const [name, options] of cases) {
      await t.test(name, async () => {
        const service = await startService(options);
        try {
          await expectStatus(client(service).post('/returns', NEW_RETURN), 201);
          assert.ok(!service.output().includes(pg.password), 'the password is never printed');
        } finally {
          await service.stop();
        }
      });
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test('a configuration or password file that others may read is warned about at start', ONLY_ON_POSTGRES, async (t) => {
  const pg = await sharedPostgres();
  const url = pg.createDatabase();
  const bare = url.replace(`:${pg.password}@`, '@');
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-secrets-'));
  const config = join(dir, 'service.conf');
  const passwordFile = join(dir, 'db-password');
  writeFileSync(passwordFile, `${pg.password}\n`);
  // The service's own --db comes after the file on the command line (and wins); the file is
  // read all the same.
  const cases = [
    ['a configuration file with the password in its URL, 0644', () => writeFileSync(config, `db = ${url}\n`, { mode: 0o644 }), url, ['--config', config], /the configuration file .* holds the database password and can be read/],
    ['the same, 0600', () => chmodSync(config, 0o600), url, ['--config', config], null],
    ['a configuration file without a password, 0644', () => writeFileSync(config, `db = ${bare}\n`, { mode: 0o644 }), bare, ['--config', config, '--db-password-file', passwordFile], null],
    ['a password file, 0644', () => chmodSync(passwordFile, 0o644), bare, ['--db-password-file', passwordFile], /the password file .* can be read by its group or by others/],
  ];
  try {
    for (const [name, prepare, db, args, warning] of cases) {
      await t.test(name, async () => {
        prepare();
        chmodSync(passwordFile, name.startsWith('a password file') ? 0o644 : 0o600);
        const service = await startService({ db, args, env: { PGPASSWORD: '', HOME: '/nonexistent' } });
        try {
          await expectStatus(client(service).get('/health'), 200);
          const warned = service.output().split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l))
            .filter((e) => e.level === 'warning' && /password/.test(e.msg));
          if (warning) {
            assert.equal(warned.length, 1, service.output());
            assert.match(warned[0].msg, warning);
          } else {
            assert.deepEqual(warned, []);
          }
          assert.ok(!service.output().includes(pg.password), 'the password is never printed');
        } finally {
          await service.stop();
        }
      });
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('an option given as --name=value is named without its value, which may be a password', async () => {
  const res = run(['--plain-http', '--db=postgresql://kestrix:s3cret-in-url@127.0.0.1/kestrix']);
  assert.equal(res.status, 2);
  assert.match(res.stderr, /unknown option --db \(see --help\)/);
  assert.ok(!res.stderr.includes('s3cret'), res.stderr);
});

test('a password the server refuses: one clear line, a failing exit, the password nowhere', ONLY_ON_POSTGRES, async () => {
  const pg = await sharedPostgres();
  const url = pg.createDatabase();
  const wrong = 'Wr0ng-s3cret%21pass';
  const res = run(['--plain-http', '--listen', '127.0.0.1:0', '--db', url.replace(`:${pg.password}@`, `:${wrong}@`)]);
  assert.notEqual(res.status, 0);
  assert.equal(res.stdout, '');
  const lines = res.stderr.trim().split('\n');
  assert.equal(lines.length, 1, res.stderr);
  const logged = JSON.parse(lines[0]);
  assert.equal(logged.level, 'error');
  assert.match(logged.msg, /^cannot reach the database postgresql:\/\/kestrix@127\.0\.0\.1:\d+\/\w+: .*password authentication failed/);
  for (const secret of [wrong, 'Wr0ng-s3cret!pass', pg.password]) assert.ok(!res.stderr.includes(secret), secret);
});

test('while PostgreSQL is down the service answers 503 and keeps running; it recovers by itself', ONLY_ON_POSTGRES, async () => {
  const pg = await startPostgres();
  const service = await startService({ db: pg.createDatabase() });
  try {
    const api = client(service);
    const staged = await returnAt(api, 'IN_TRANSIT');
    pg.stop('fast');
    const requests = [
      ['health', api.get('/health')],
      ['a list', api.get('/returns')],
      ['a record', api.get(`/returns/${staged.ret.rmaNumber}`)],
      ['statistics', api.get('/returns/stats')],
      ['a creation', api.post('/returns', NEW_RETURN)],
      ['an action', api.post(`/rmas/${staged.ret.rmaNumber}/receive`, { receivedBy: 'Dana' })],
    ];
    for (const [what, request] of requests) {
      const res = await request;
      assert.equal(res.status, 503, `${what}: ${res.text}`);
      assert.equal(typeof res.json?.error, 'string', what);
    }
    assert.equal(service.process.exitCode, null, 'the service is still running');

    pg.start();
    await expectStatus(api.get('/health'), 200);
    const received = await expectStatus(api.post(`/rmas/${staged.ret.rmaNumber}/receive`, { receivedBy: 'Dana' }), 200);
    assert.equal(received.status, 'USED');
    // Nothing tried during the outage was half-done: one return, received once.
    assert.equal((await expectStatus(api.get('/returns/stats'), 200)).totalReturns, 1);
  } finally {
    await service.stop();
    pg.remove();
  }
});

test('a SQLite database moves into PostgreSQL whole, and only into an empty one', ONLY_ON_POSTGRES, async () => {
  const pg = await sharedPostgres();
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-import-'));
  const dbPath = join(dir, 'returns.db');
  try {
    const source = await startService({ dbPath, args: ['--seed-demo', '80'] });
    await returnAt(client(source), 'RESTOCKED', { customerName: 'Zoë Ångström' });
    // Texts that the bulk copy's row format must carry through escaped.
    await expectStatus(client(source).post('/returns', { ...NEW_RETURN, customerName: 'Tab\there \\N',
      notes: 'line one\nline two\r\n\\ back\\slash \\N\ttab' }), 201);
    await expectStatus(client(source).del(`/returns/${(await returnAt(client(source), 'RMA_ISSUED')).ret.id}`), 200);
    await source.stop();

    const url = pg.createDatabase();
    const db = url.slice(url.lastIndexOf('/') + 1);
    const imported = run(['--db', url, '--import-from', `sqlite:${dbPath}`]);
    assert.equal(imported.status, 0, imported.stderr);
    const summary = imported.stdout.trim().split('\n');
    assert.equal(summary.length, 1);
    const m = /imported (\d+) returns, (\d+) RMAs, (\d+) inspections, (\d+) refunds, \d+ numbering sequences and (\d+) audit entries/.exec(summary[0]);
    assert.ok(m, summary[0]);
    assert.ok(!imported.stdout.includes(pg.password) && !imported.stderr.includes(pg.password));
    assert.equal(Number(m[5]), Number(pg.psql(db, 'SELECT count(*) FROM audit')));

    const before = await startService({ dbPath });
    const after = await startService({ db: url });
    try {
      const [a, b] = [client(before), client(after)];
      for (const path of ['/returns?limit=1000', '/rmas', '/inspections?limit=1000', '/refunds?limit=1000',
        '/returns/stats', '/rmas/stats', '/refunds/stats', '/inspections/stats', '/returns/search?q=zoë']) {
        assert.deepEqual(await expectStatus(b.get(path), 200), await expectStatus(a.get(path), 200), path);
      }
      assert.equal(Number(m[1]), Number(pg.psql(db, 'SELECT count(*) FROM returns')));
      // The numbering goes on where the desk left it.
      const [next1, next2] = [await expectStatus(a.post('/returns', NEW_RETURN), 201), await expectStatus(b.post('/returns', NEW_RETURN), 201)];
      assert.equal(next2.rmaNumber, next1.rmaNumber);
      assert.equal(next2.id, next1.id);
    } finally {
      await before.stop();
      await after.stop();
    }

    const counts = pg.psql(db, 'SELECT (SELECT count(*) FROM returns), (SELECT count(*) FROM audit)');
    const again = run(['--db', url, '--import-from', `sqlite:${dbPath}`]);
    assert.notEqual(again.status, 0);
    assert.match(again.stderr, /is not empty \(returns holds rows\); import only into an empty database/);
    assert.equal(pg.psql(db, 'SELECT (SELECT count(*) FROM returns), (SELECT count(*) FROM audit)'), counts);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('an import that fails leaves the database as empty as it was, with its indexes, ready for another', ONLY_ON_POSTGRES, async () => {
  const pg = await sharedPostgres();
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-import-'));
  const dbPath = join(dir, 'returns.db');
  const broken = join(dir, 'broken.db');
  try {
    const source = await startService({ dbPath, args: ['--seed-demo', '40'] });
    await source.stop();
    // The last RMA points at a return that does not exist: found only once every row is copied.
    const sqlite = (file, sql) => {
      const res = spawnSync('sqlite3', [file, sql], { encoding: 'utf8' });
      assert.equal(res.status, 0, res.stderr);
      return res.stdout.trim();
    };
    sqlite(dbPath, `VACUUM INTO '${broken}'`);
    sqlite(broken, 'UPDATE rmas SET return_id = 999999 WHERE id = (SELECT max(id) FROM rmas)');

    const url = pg.createDatabase();
    const db = url.slice(url.lastIndexOf('/') + 1);
    const shape = () => pg.psql(db, "SELECT string_agg(indexname || ':' || indexdef, ';' ORDER BY indexname) FROM pg_indexes"
      + " WHERE tablename IN ('returns', 'rmas', 'inspections', 'refunds', 'sequences', 'audit', 'return_search_texts')")
      + pg.psql(db, "SELECT string_agg(conname || ':' || contype::text || ':' || pg_get_constraintdef(oid), ';' ORDER BY conname) FROM pg_constraint"
      + " WHERE conrelid::regclass::text IN ('returns', 'rmas', 'inspections', 'refunds', 'sequences', 'audit', 'return_search_texts')")
      + pg.psql(db, "SELECT string_agg(tgname || ':' || tgenabled::text, ';' ORDER BY tgname) FROM pg_trigger WHERE NOT tgisinternal");
    const empty = 'SELECT (SELECT count(*) FROM returns) + (SELECT count(*) FROM rmas) + (SELECT count(*) FROM inspections)'
      + ' + (SELECT count(*) FROM refunds) + (SELECT count(*) FROM sequences) + (SELECT count(*) FROM audit)'
      + ' + (SELECT count(*) FROM counters) + (SELECT count(*) FROM counter_changes) + (SELECT count(*) FROM return_search_texts)';

    const failed = run(['--db', url, '--import-from', `sqlite:${broken}`]);
    assert.notEqual(failed.status, 0);
    assert.match(failed.stderr, /rmas_return_id_fkey/);
    assert.equal(pg.psql(db, empty), '0');
    const left = shape();
    assert.match(left, /return_search_trigrams:/);
    assert.match(left, /return_search_texts_pkey:p:PRIMARY KEY/);
    assert.match(left, /rmas_return_id_fkey:f:FOREIGN KEY/);

    const imported = run(['--db', url, '--import-from', `sqlite:${dbPath}`]);
    assert.equal(imported.status, 0, imported.stderr);
    assert.equal(shape(), left, 'the same indexes, keys and triggers as before the copy');
    assert.equal(pg.psql(db, 'SELECT count(*) FROM returns'), sqlite(dbPath, 'SELECT count(*) FROM returns'));
    // A search text for every live return, as its fields give it, and none for another.
    assert.equal(pg.psql(db, 'SELECT count(*) FROM returns r FULL JOIN return_search_texts s ON s.return_id = r.id'
      + ' WHERE r.id IS NULL OR (r.deleted AND s.return_id IS NOT NULL) OR (NOT r.deleted AND s.text IS DISTINCT FROM'
      + ' search_text_of_return(r.rma_number, r.order_id, r.customer_name, r.customer_email, r.return_tracking_number))'), '0');
    assert.notEqual(pg.psql(db, 'SELECT count(*) FROM return_search_texts'), '0');
    // The counters are those a count of the records gives.
    const counted = pg.psql(db, "SELECT string_agg(name || '=' || v, ',' ORDER BY name) FROM (SELECT name, sum(value) AS v"
      + ' FROM (SELECT name, value FROM counters UNION ALL SELECT name, delta FROM counter_changes) c'
      + " WHERE name = 'returns' OR name LIKE 'returns.status.%' OR name LIKE 'inspections.grade.%'"
      + " OR name LIKE 'refunds.net.%' GROUP BY name HAVING sum(value) <> 0) t");
    const recounted = pg.psql(db, "SELECT string_agg(name || '=' || v, ',' ORDER BY name) FROM ("
      + "SELECT 'returns' AS name, count(*) AS v FROM returns WHERE NOT deleted"
      + " UNION ALL SELECT 'returns.status.' || status, count(*) FROM returns WHERE NOT deleted GROUP BY status"
      + " UNION ALL SELECT 'inspections.grade.' || grade, count(*) FROM inspections GROUP BY grade"
      + " UNION ALL SELECT 'refunds.net.' || status, sum(net_refund) FROM refunds GROUP BY status HAVING sum(net_refund) <> 0) t");
    assert.ok(counted.includes('returns.status.'), counted);
    assert.equal(counted, recounted);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
