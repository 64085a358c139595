// Run by metrics.test.mjs inside a private network namespace (unshare --net): gives the
// namespace's loopback device a network address, starts a service on 0.0.0.0 and fetches the
// figures once through 127.0.0.1, once through that address and once from its --metrics-listen
// address. Prints the answers as JSON.
import { execFileSync } from 'node:child_process';
import { request as httpRequest } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { makeOneDesk } from './desk-certs.mjs';
import { logEntries, startService } from './helpers.mjs';

// From the range set aside for network tests; it exists only inside this namespace.
const NETWORK_ADDRESS = '198.18.0.1';

execFileSync('ip', ['link', 'set', 'lo', 'up']);
execFileSync('ip', ['addr', 'add', `${NETWORK_ADDRESS}/32`, 'dev', 'lo']);

/** One HTTPS GET to `host`, checking the service's certificate for "localhost". */
function getVia(service, host, desk, path) {
  return new Promise((resolve, reject) => {
    const req = httpsRequest(
      { host, port: service.port, path, servername: 'localhost', ca: service.ca, cert: desk.cert, key: desk.key, agent: false },
      (res) => {
        let text = '';
        res.on('data', (c) => (text += c));
        res.on('end', () => resolve({ status: res.statusCode, text }));
      },
    );
    req.on('error', reject);
    req.end();
  });
}

/** One plain GET to the metrics address `url`. */
function getPlain(url) {
  return new Promise((resolve, reject) => {
    const req = httpRequest(url, { agent: false }, (res) => {
      let text = '';
      res.on('data', (c) => (text += c));
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end();
  });
}

const desks = makeOneDesk();
// SQLite whatever the pass: a database server outside this namespace cannot be reached from it,
// and where the figures are served does not depend on the store.
const service = await startService({ store: 'sqlite', tls: true, desk: desks.valid, args: ['--listen', '0.0.0.0:0', '--client-ca', desks.caFile, '--metrics-listen', '127.0.0.1:0'] });
try {
  const answers = {
    local: await getVia(service, '127.0.0.1', desks.valid, '/ravix/metrics'),
    remote: await getVia(service, NETWORK_ADDRESS, desks.valid, '/ravix/metrics'),
    unknown: await getVia(service, NETWORK_ADDRESS, desks.valid, '/ravix/no-such-thing'),
    health: await getVia(service, NETWORK_ADDRESS, desks.valid, '/ravix/health'),
    metricsAddress: await getPlain(logEntries(service).find((e) => e.msg === 'metrics listening').url),
  };
  console.log(JSON.stringify(answers));
} finally {
  await service.stop();
  desks.remove();
}
