// Many records at once, written straight into a running service's database through SQL: the
// demo seed would take minutes for the tens of thousands some tests need.
import { execFileSync } from 'node:child_process';
import { sharedPostgres } from '../../e2e/lib/postgres.mjs';

/** The PostgreSQL database name of a `postgresql://` URL. */
export function databaseOf(url) {
  return new URL(url).pathname.slice(1);
}

/**
 * Adds `count` received returns, each with its used RMA, to the service's database (SQLite or
 * PostgreSQL, as it was started on). `noisy`: each RMA's instructions are 96 random hex digits,
 * which compress to half instead of a tenth.
 */
export async function fillReceived(service, count, { noisy = false } = {}) {
  if (service.store === 'sqlite') {
    const instructions = noisy ? 'hex(randomblob(48))' : "'Pack it well.'";
    execFileSync('sqlite3', [
      service.dbPath,
      `PRAGMA busy_timeout = 10000;
       BEGIN IMMEDIATE;
       WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ${count})
       INSERT INTO returns(rma_number, status, type, reason, original_price, customer_name, created_at, updated_at, received_at)
       SELECT printf('RMA-1999-%07d', n), 'RECEIVED', 'CUSTOMER_RETURN', 'DEFECTIVE', 1000, 'Bulk customer ' || n,
              946684800000 + n, 946684800000 + n, 946684800000 + n FROM g;
       INSERT INTO rmas(return_id, rma_number, status, authorized_at, authorized_by, expires_at, return_instructions)
       SELECT id, rma_number, 'USED', created_at, 'system', created_at + 2592000000, ${instructions}
       FROM returns WHERE rma_number LIKE 'RMA-1999-%';
       COMMIT;
       PRAGMA wal_checkpoint(TRUNCATE);`,
    ]);
    return;
  }
  const md5 = 'md5(random()::text)';
  const instructions = noisy ? `${md5} || ${md5} || ${md5}` : "'Pack it well.'";
  const pg = await sharedPostgres();
  pg.psql(
    databaseOf(service.db),
    `INSERT INTO returns(rma_number, status, type, reason, original_price, customer_name, created_at, updated_at, received_at)
     SELECT 'RMA-1999-' || lpad(g::text, 7, '0'), 'RECEIVED', 'CUSTOMER_RETURN', 'DEFECTIVE', 1000,
            'Bulk customer ' || g, 946684800000 + g, 946684800000 + g, 946684800000 + g
     FROM generate_series(1, ${count}) g;
     INSERT INTO rmas(return_id, rma_number, status, authorized_at, authorized_by, expires_at, return_instructions)
     SELECT id, rma_number, 'USED', created_at, 'system', created_at + 2592000000, ${instructions}
     FROM returns WHERE rma_number LIKE 'RMA-1999-%';`,
  );
}
