// Runs a command with one throwaway PostgreSQL server for all of it: the service tests on
// PostgreSQL share it (a fresh database per service start) instead of starting one per file.
//   node e2e/lib/with-postgres.mjs [--durable] COMMAND [ARG…]
// --durable keeps the server's fsync on (for measuring durable writes).
import { spawn } from 'node:child_process';
import { startPostgres } from './postgres.mjs';

const argv = process.argv.slice(2);
const durable = argv[0] === '--durable';
const [command, ...args] = durable ? argv.slice(1) : argv;
if (!command) {
  console.error('usage: node e2e/lib/with-postgres.mjs COMMAND [ARG…]');
  process.exit(2);
}
const server = await startPostgres({ durable });
const env = {
  ...process.env,
  KESTRIX_TEST_STORE: 'postgresql',
  KESTRIX_TEST_POSTGRES: JSON.stringify({ port: server.port, password: server.password, socketDir: server.socketDir }),
};
const child = spawn(command, args, { stdio: 'inherit', env });
const code = await new Promise((resolve) => child.on('exit', (c, signal) => resolve(c ?? (signal ? 1 : 0))));
server.remove();
process.exit(code);
