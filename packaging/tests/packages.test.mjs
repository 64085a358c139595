// The Debian packages as an operator on one machine meets them: built by make package, checked
// by Debian's validators, installed with dpkg, the service started as its unit starts it, a
// return created, the installed desk showing it under Xvfb, and both purged without leaving
// files or trust behind. Installs on the machine itself (CI runs as root on a clean Debian 12),
// so it refuses to start when kestrix packages (or /etc/kestrix) are already there: it would
// otherwise purge an operator's installation and keys. Needs an X display (xvfb-run) and the
// machine-wide lock (scripts/test takes it).
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createServer } from 'node:net';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { serviceRequest } from '../../e2e/lib/service.mjs';
import { startProcess } from '../../e2e/host/lib/process.mjs';
import { waitForWindow } from '../../e2e/host/lib/x11.mjs';
import { waitFor } from '../../e2e/host/lib/wait.mjs';
import { freePort } from '../../e2e/host/lib/webdriver.mjs';
import { repoRoot } from '../../e2e/host/lib/paths.mjs';
import { serviceLikeItsUnit, unitCredentials } from './unit-launch.mjs';

const PACKAGES = ['kestrix', 'kestrix-service'];
const VERSION = /project\(kestrix VERSION ([0-9.]+)/.exec(readFileSync(join(repoRoot, 'CMakeLists.txt'), 'utf8'))[1];
const ARCH = execFileSync('dpkg', ['--print-architecture'], { encoding: 'utf8' }).trim();
const DEBS = PACKAGES.map((name) => join(repoRoot, 'build', 'packages', `${name}_${VERSION}_${ARCH}.deb`));
const UNIT = '/lib/systemd/system/kestrix-service.service';
const SERVICE_CERT = '/etc/kestrix/tls/service.pem';
const TRUSTED_COPY = '/usr/local/share/ca-certificates/kestrix-service.crt';
const TRUST_BUNDLE = '/etc/ssl/certs/ca-certificates.crt';
const SERVICE_PORT = 8443; // the shipped service.conf's, and the desk's compiled-in origin
const SCREENSHOT = join(repoRoot, 'build', 'package-tier', 'installed-desk.png');
const STATISTICS = ['returns', 'rmas', 'inspections', 'refunds'].map((group) => `/ravix/${group}/stats`);
const SUDO = process.getuid() === 0 ? [] : ['sudo'];

/** Runs a command; answers {status, out} with standard output and error together. */
function run(command, args, options = {}) {
  const res = spawnSync(command, args, { encoding: 'utf8', timeout: 1_800_000, ...options });
  if (res.error) throw res.error;
  return { status: res.status, out: `${res.stdout}${res.stderr}` };
}
const asRoot = (command, args) => (SUDO.length ? run(SUDO[0], [command, ...args]) : run(command, args));

function expectSuccess(command, args, options) {
  const res = run(command, args, options);
  assert.equal(res.status, 0, `${command} ${args.join(' ')}:\n${res.out}`);
  return res.out;
}

/** Whether nothing listens on `port` of 127.0.0.1. */
function portIsFree(port) {
  return new Promise((resolve) => {
    const server = createServer();
    server.once('error', () => resolve(false));
    server.listen(port, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

/** dpkg's status of a package in two letters ("ii", "rc"…), or "" when dpkg never knew it. */
const status = (name) => spawnSync('dpkg-query', ['-W', '-f=${db:Status-Abbrev}', name], { encoding: 'utf8' }).stdout.trim();
const known = (name) => { const s = status(name); return s !== '' && s[1] !== 'n'; };

// Before anything else: this machine must hold no installation of ours, not even the settings
// of a removed one, or the tier would destroy it.
const already = PACKAGES.filter(known);
if (already.length || existsSync('/etc/kestrix')) {
  const what = already.length ? `the packages ${already.join(', ')} are installed (dpkg status ${already.map(status).join(', ')})` : '/etc/kestrix exists';
  process.stderr.write(`packages: ${what} on this machine. This tier installs and purges kestrix and kestrix-service, which would destroy that installation and its keys; it changed nothing and stops. Run it on a machine without them (CI), or purge them yourself first.\n`);
  process.exit(1);
}

let listed = []; // every path of both packages, from dpkg -L while installed
let service; // the installed service, started as its unit starts it
const unpacked = mkdtempSync(join(tmpdir(), 'kestrix-debs-'));
const probeDir = mkdtempSync(join(tmpdir(), 'kestrix-tls-probe-'));
const probe = join(probeDir, 'tls-probe');

function purge() {
  const present = PACKAGES.filter(known);
  if (present.length) return asRoot('dpkg', ['--purge', ...present]);
  return { status: 0, out: '' };
}

/** What the TLS stack under WebKitGTK says of the certificate served on SERVICE_PORT for `name`. */
const probeName = (name) => run(probe, [name, String(SERVICE_PORT)]).out.trim();
const bundleHolds = (pem) => pemBody(readFileSync(TRUST_BUNDLE, 'utf8')).includes(pemBody(pem));
const pemBody = (pem) => pem.replace(/-----[A-Z ]+-----|\s/g, '');

before(() => {
  expectSuccess(join(repoRoot, 'scripts', 'package'), []);
  for (const deb of DEBS) {
    assert.ok(existsSync(deb), `${deb} was not written`);
    expectSuccess('dpkg-deb', ['-x', deb, unpacked]);
  }
  const gio = expectSuccess('pkg-config', ['--cflags', '--libs', 'gio-2.0']).trim().split(/\s+/);
  expectSuccess('cc', ['-o', probe, join(repoRoot, 'packaging', 'tests', 'tls-probe.c'), ...gio]);
});

after(async () => {
  if (service) await service.stop();
  rmSync(unpacked, { recursive: true, force: true });
  rmSync(probeDir, { recursive: true, force: true });
  purge();
});

test('lintian finds no error and no missing hardening in either package', () => {
  const res = run('lintian', ['--fail-on', 'error', '--display-info', ...DEBS]);
  assert.equal(res.status, 0, res.out);
  assert.doesNotMatch(res.out, /^E: /m);
  assert.doesNotMatch(res.out, /hardening-no-(bindnow|fortify-functions|pie|relro)/);
});

test('both programs are built hardened: PIE, stack protector, fortify, read-only relocations, bind-now', () => {
  for (const program of ['usr/bin/kestrix', 'usr/sbin/kestrix-service']) {
    // Control-flow protection is not among Debian 12's build flags, and its C start-up files
    // carry no IBT marking, so no program linked here can show it: the check leaves it out.
    const res = run('hardening-check', ['--nocfprotection', join(unpacked, program)]);
    assert.equal(res.status, 0, res.out);
    for (const feature of ['Position Independent Executable', 'Stack protected', 'Fortify Source functions',
      'Read-only relocations', 'Immediate binding'])
      assert.match(res.out, new RegExp(`${feature}: yes`), `${program}: ${res.out}`);
  }
});

test('the desktop entry, the AppStream metadata, the man pages and the unit pass their checks', () => {
  expectSuccess('desktop-file-validate', [join(unpacked, 'usr/share/applications/kestrix.desktop')]);
  const metainfo = join(unpacked, 'usr/share/metainfo/com.brindlemark.ravix.metainfo.xml');
  expectSuccess('appstreamcli', ['validate', '--no-net', metainfo]);
  assert.match(readFileSync(metainfo, 'utf8'), new RegExp(`<release version="${VERSION.replaceAll('.', '\\.')}"`));
  // Exposure above 2.0 fails the check.
  const unit = join(unpacked, UNIT);
  const security = expectSuccess('systemd-analyze', ['security', '--offline=yes', '--threshold=20', unit]);
  assert.match(security, /Overall exposure level for kestrix-service\.service: [01]\.\d/);
  for (const page of ['usr/share/man/man1/kestrix.1.gz', 'usr/share/man/man8/kestrix-service.8.gz']) {
    const res = spawnSync('man', ['--warnings', '-l', '-Tutf8', join(unpacked, page)], { encoding: 'utf8' });
    assert.equal(res.status, 0, res.stderr);
    assert.equal(res.stderr, '', `${page} has formatting warnings`);
  }
  for (const size of [16, 24, 32, 48, 64, 128, 256]) {
    const icon = join(unpacked, `usr/share/icons/hicolor/${size}x${size}/apps/kestrix.png`);
    assert.match(expectSuccess('identify', ['-format', '%wx%h', icon]), new RegExp(`^${size}x${size}$`));
  }
});

test('the desk of make package pins no certificate of the machine that built it', () => {
  const devCert = join(repoRoot, 'build', 'tls', 'localhost.pem');
  const desk = readFileSync(join(unpacked, 'usr/bin/kestrix'));
  assert.equal(desk.indexOf('-----BEGIN CERTIFICATE-----'), -1, 'the packaged desk carries a certificate');
  if (existsSync(devCert)) assert.equal(desk.indexOf(pemBody(readFileSync(devCert, 'utf8')).slice(0, 64)), -1);
});

test('installed: files in place, the key private, a leaf certificate trusted by the system, the unit valid', () => {
  const install = asRoot('dpkg', ['-i', ...DEBS]);
  assert.equal(install.status, 0, install.out);
  listed = PACKAGES.flatMap((name) => expectSuccess('dpkg', ['-L', name]).split('\n').filter((p) => p.startsWith('/')));
  for (const path of ['/usr/bin/kestrix', '/usr/sbin/kestrix-service', UNIT, '/etc/kestrix/service.conf',
    '/usr/share/applications/kestrix.desktop', '/usr/share/icons/hicolor/48x48/apps/kestrix.png'])
    assert.ok(listed.includes(path), `${path} is not in the packages`);
  assert.match(expectSuccess('dpkg-query', ['-W', '-f=${Conffiles}', 'kestrix-service']), /\/etc\/kestrix\/service\.conf [0-9a-f]{32}/);

  const key = statSync('/etc/kestrix/tls/service.key');
  assert.equal(key.mode & 0o777, 0o600);
  assert.equal(key.uid, 0);
  const text = expectSuccess('openssl', ['x509', '-in', SERVICE_CERT, '-noout', '-text']);
  assert.match(text, /Basic Constraints: critical\s+CA:FALSE/);
  assert.match(text, /Key Usage: critical\s+Digital Signature\s/);
  assert.match(text, /Extended Key Usage:\s+TLS Web Server Authentication\s/);
  const names = /Subject Alternative Name:\s+(.*)/.exec(text)[1].split(', ');
  const host = execFileSync('hostname', { encoding: 'utf8' }).trim();
  assert.deepEqual(names, host === 'localhost' ? ['DNS:localhost'] : ['DNS:localhost', `DNS:${host}`]);
  // The fingerprint recorded for purge is this certificate's.
  const fingerprint = expectSuccess('openssl', ['x509', '-in', SERVICE_CERT, '-noout', '-fingerprint', '-sha256']).trim().split('=')[1];
  assert.equal(readFileSync('/etc/kestrix/tls/made-by-package.sha256', 'utf8').trim(), fingerprint);
  // In the system's trust store, through update-ca-certificates.
  assert.equal(readFileSync(TRUSTED_COPY, 'utf8'), readFileSync(SERVICE_CERT, 'utf8'));
  assert.ok(bundleHolds(readFileSync(SERVICE_CERT, 'utf8')), `${TRUST_BUNDLE} does not hold the service's certificate`);

  expectSuccess('systemd-analyze', ['verify', UNIT]);
});

test('this tier, started over an installation, stops at once with a clear message and changes nothing', () => {
  const before = PACKAGES.map(status);
  const conf = readFileSync('/etc/kestrix/service.conf', 'utf8');
  // As a run of its own, not a subtest of this one.
  const env = { ...process.env };
  delete env.NODE_TEST_CONTEXT;
  const again = run(process.execPath, ['--test', fileURLToPath(import.meta.url)], { timeout: 120_000, env });
  assert.notEqual(again.status, 0);
  assert.match(again.out, /packages: the packages kestrix, kestrix-service are installed \(dpkg status ii, ii\) on this machine\. This tier installs and purges kestrix and kestrix-service, which would destroy that installation and its keys; it changed nothing and stops\./);
  assert.deepEqual(PACKAGES.map(status), before);
  assert.equal(readFileSync('/etc/kestrix/service.conf', 'utf8'), conf);
  assert.ok(existsSync('/etc/kestrix/tls/service.key'));
});

test('the installed service answers --version and starts from a configuration file', async () => {
  assert.equal(expectSuccess('/usr/sbin/kestrix-service', ['--version']).trim(), `kestrix-service ${VERSION}`);
  // The shipped settings are read (every name and value checked) before --help answers.
  expectSuccess('/usr/sbin/kestrix-service', ['--config', '/etc/kestrix/service.conf', '--help']);
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-installed-'));
  const port = await freePort();
  const config = join(dir, 'service.conf');
  writeFileSync(config, `listen = 127.0.0.1:${port}\nplain-http = true\ndb = sqlite:${join(dir, 'returns.db')}\n`);
  const own = startProcess('/usr/sbin/kestrix-service', ['--config', config]);
  try {
    const baseUrl = `http://127.0.0.1:${port}/ravix`;
    const health = await waitFor(() => serviceRequest({ baseUrl }, 'GET', '/health').catch(() => undefined),
      { timeoutMs: 60000, what: `an answer from the installed service: ${own.stderr()}` });
    assert.equal(health.status, 200);
    assert.deepEqual({ status: health.json.status, version: health.json.version, store: health.json.store },
      { status: 'ok', version: VERSION, store: 'sqlite' });
    assert.ok(existsSync(join(dir, 'returns.db')), 'the database named in the file was not made');
  } finally {
    own.child.kill('SIGTERM');
    await own.exited;
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the service started as its unit starts it serves the certificate the system trusts, for its own names only', async () => {
  assert.ok(await portIsFree(SERVICE_PORT), `port ${SERVICE_PORT} is taken: the shipped settings listen on it`);
  const credentials = unitCredentials(readFileSync(UNIT, 'utf8'));
  assert.deepEqual(credentials.map((c) => c.id).sort(), ['tls.key', 'tls.pem']);
  service = serviceLikeItsUnit(readFileSync(UNIT, 'utf8'));
  await waitFor(() => /kestrix-service listening on /.test(service.stdout()) || service.exitedEarly(),
    { timeoutMs: 60000, what: 'the installed service to listen' });
  assert.match(service.stdout(), /kestrix-service listening on https:\/\/127\.0\.0\.1:8443/, service.stderr());
  // WebKitGTK's TLS stack takes the self-signed leaf from the system's store for localhost, and
  // refuses it for any other name the same server could be reached by.
  assert.equal(probeName('localhost'), 'accepted');
  const host = execFileSync('hostname', { encoding: 'utf8' }).trim();
  assert.equal(probeName(host), 'accepted', `the machine's own name, ${host}`);
  for (const other of ['127.0.0.1', 'returns.example', 'localhost.example'])
    assert.match(probeName(other), /^refused: bad-identity/, other);
});

test('a return created through the installed service shows on the installed desk\'s dashboard', async () => {
  assert.ok(service, 'the installed service did not start');
  const base = { baseUrl: `https://localhost:${SERVICE_PORT}/ravix`, ca: readFileSync(SERVICE_CERT) };
  const created = await serviceRequest(base, 'POST', '/returns', {
    body: { type: 'CUSTOMER_RETURN', customerName: 'Installed Customer', reason: 'DEFECTIVE', originalPrice: 42 },
  });
  assert.equal(created.status, 201, created.text);
  const stats = await serviceRequest(base, 'GET', '/returns/stats');
  assert.equal(stats.json.totalReturns, 1);
  const served = service.requests().length;
  // The probes of the test before left refused handshakes of their own.
  const refusals = () => service.stderr().split('\n').filter((line) => line.includes('"msg":"refused a connection"'));
  const refusedBefore = refusals().length;

  const home = mkdtempSync(join(tmpdir(), 'kestrix-desk-home-'));
  const desk = startProcess('/usr/bin/kestrix', [], {
    env: { HOME: home, XDG_CONFIG_HOME: join(home, '.config'), XDG_DATA_HOME: join(home, '.local/share') },
  });
  try {
    await waitForWindow('Kestrix | Varnhold', { pid: desk.child.pid });
    // Every figure of the dashboard fetched by the desk, over TLS the system store vouched for.
    const fetched = () => service.requests().slice(served);
    await waitFor(() => STATISTICS.every((route) => fetched().some((e) => e.route === route && e.status === 200)),
      { timeoutMs: 60000, what: `the dashboard's statistics in the installed service's log:\n${service.stderr()}\n${desk.stderr()}` });
    assert.deepEqual(refusals().slice(refusedBefore), [], 'the installed service refused the desk');
    // The count and its dashboard, for the record, once the view's content is drawn (software
    // rendering on a busy machine paints well after the answers came): the content area, right
    // of the sidebar and below the menu bar, is a plain background until then.
    mkdirSync(join(repoRoot, 'build', 'package-tier'), { recursive: true });
    const contentColours = () => {
      expectSuccess('import', ['-window', 'root', SCREENSHOT]);
      return Number(expectSuccess('convert', [SCREENSHOT, '-crop', '1000x600+120+60', '+repage', '-format', '%k', 'info:']));
    };
    await waitFor(() => contentColours() > 100, { timeoutMs: 60000, intervalMs: 500, what: `the dashboard drawn in ${SCREENSHOT}` });
    // One more frame for the figures' entrance to end.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    expectSuccess('import', ['-window', 'root', SCREENSHOT]);
    process.stdout.write(`# the installed desk's dashboard: ${SCREENSHOT}\n`);
  } finally {
    desk.child.kill('SIGTERM');
    await desk.exited;
    rmSync(home, { recursive: true, force: true });
  }
  await service.stop();
  service = undefined;
});

test('purging leaves none of their files, no /etc/kestrix, and no trust in the certificate', () => {
  assert.ok(listed.length > 0, 'the packages were not installed');
  const pem = readFileSync(SERVICE_CERT, 'utf8');
  const res = purge();
  assert.equal(res.status, 0, res.out);
  for (const name of PACKAGES) assert.ok(!known(name), `${name} is still installed`);
  assert.ok(!existsSync('/etc/kestrix'), '/etc/kestrix is left');
  assert.ok(!existsSync(TRUSTED_COPY), `${TRUSTED_COPY} is left`);
  assert.ok(!bundleHolds(pem), `${TRUST_BUNDLE} still holds the purged certificate`);
  // A directory (or the merged /lib link to one) may stay only while another package owns it too.
  const remaining = listed.filter((path) => path !== '/.' && existsSync(path));
  const dirs = remaining.filter((path) => statSync(path).isDirectory());
  // dpkg -S prints "owners: path" for each path it finds (and exits 1 when one is not found).
  const searched = dirs.length ? run('dpkg', ['-S', ...dirs]).out : '';
  const owned = new Set(searched.split('\n').map((line) => /^[^:]+(?::[a-z0-9]+)?(?:, [^:]+(?::[a-z0-9]+)?)*: (\/.*)$/.exec(line)?.[1]));
  const left = remaining.filter((path) => !owned.has(path));
  assert.deepEqual(left, []);
});

test('purging keeps a certificate pair that the operator put in place of the package\'s', () => {
  const install = asRoot('dpkg', ['-i', DEBS[1]]);
  assert.equal(install.status, 0, install.out);
  const own = mkdtempSync(join(tmpdir(), 'kestrix-own-pair-'));
  try {
    expectSuccess('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
      '-days', '30', '-subj', '/CN=returns.example', '-keyout', join(own, 'service.key'), '-out', join(own, 'service.pem')]);
    const pem = readFileSync(join(own, 'service.pem'), 'utf8');
    writeFileSync(SERVICE_CERT, pem);
    writeFileSync('/etc/kestrix/tls/service.key', readFileSync(join(own, 'service.key')), { mode: 0o600 });
    const res = purge();
    assert.equal(res.status, 0, res.out);
    assert.equal(readFileSync(SERVICE_CERT, 'utf8'), pem, 'the operator\'s certificate was removed');
    assert.ok(existsSync('/etc/kestrix/tls/service.key'), 'the operator\'s key was removed');
    assert.ok(!existsSync(TRUSTED_COPY), 'the package\'s entry in the trust store is left');
  } finally {
    rmSync('/etc/kestrix', { recursive: true, force: true });
    rmSync(own, { recursive: true, force: true });
  }
});
