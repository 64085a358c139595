// The Debian packages as an operator meets them: built by make package, checked by Debian's
// validators, installed with dpkg, run, and purged without leaving files behind. Installs on
// the machine itself (CI runs as root on a clean Debian 12); the packages are purged whatever
// happens. Needs an X display (xvfb-run) for the desktop program.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serviceRequest } from '../../e2e/lib/service.mjs';
import { startProcess } from '../../e2e/host/lib/process.mjs';
import { waitForWindow } from '../../e2e/host/lib/x11.mjs';
import { freePort } from '../../e2e/host/lib/webdriver.mjs';
import { repoRoot } from '../../e2e/host/lib/paths.mjs';

const PACKAGES = ['kestrix', 'kestrix-service'];
const VERSION = /project\(kestrix VERSION ([0-9.]+)/.exec(readFileSync(join(repoRoot, 'CMakeLists.txt'), 'utf8'))[1];
const ARCH = execFileSync('dpkg', ['--print-architecture'], { encoding: 'utf8' }).trim();
const DEBS = PACKAGES.map((name) => join(repoRoot, 'build', 'packages', `${name}_${VERSION}_${ARCH}.deb`));
const UNIT = '/lib/systemd/system/kestrix-service.service';
const SUDO = process.getuid() === 0 ? [] : ['sudo'];

/** Runs a command; answers {status, out} with standard output and error together. */
function run(command, args, options = {}) {
  const res = spawnSync(command, args, { encoding: 'utf8', timeout: 600_000, ...options });
  if (res.error) throw res.error;
  return { status: res.status, out: `${res.stdout}${res.stderr}` };
}
const asRoot = (command, args) => (SUDO.length ? run(SUDO[0], [command, ...args]) : run(command, args));

function expectSuccess(command, args, options) {
  const res = run(command, args, options);
  assert.equal(res.status, 0, `${command} ${args.join(' ')}:\n${res.out}`);
  return res.out;
}

const installed = (name) => run('dpkg-query', ['-W', '-f=${Status}', name]).out.includes('installed');
let listed = []; // every path of both packages, from dpkg -L while installed
const unpacked = mkdtempSync(join(tmpdir(), 'kestrix-debs-'));

function purge() {
  const present = PACKAGES.filter((name) => run('dpkg-query', ['-W', '-f=${db:Status-Abbrev}', name]).out.trim());
  if (present.length) return asRoot('dpkg', ['--purge', ...present]);
  return { status: 0, out: '' };
}

before(() => {
  purge(); // a run cut short before its clean-up
  expectSuccess(join(repoRoot, 'scripts', 'package'), []);
  for (const deb of DEBS) {
    assert.ok(existsSync(deb), `${deb} was not written`);
    expectSuccess('dpkg-deb', ['-x', deb, unpacked]);
  }
});

after(() => {
  rmSync(unpacked, { recursive: true, force: true });
  purge();
});

test('lintian finds no error in either package', () => {
  const res = run('lintian', ['--fail-on', 'error', ...DEBS]);
  assert.equal(res.status, 0, res.out);
  assert.doesNotMatch(res.out, /^E: /m);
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

test('installed: files in place, the key private, the settings a conffile, the unit valid', () => {
  const install = asRoot('dpkg', ['-i', ...DEBS]);
  assert.equal(install.status, 0, install.out);
  listed = PACKAGES.flatMap((name) => expectSuccess('dpkg', ['-L', name]).split('\n').filter((p) => p.startsWith('/')));
  for (const path of ['/usr/bin/kestrix', '/usr/sbin/kestrix-service', UNIT, '/etc/kestrix/service.conf',
    '/usr/share/applications/kestrix.desktop', '/usr/share/icons/hicolor/48x48/apps/kestrix.png'])
    assert.ok(listed.includes(path), `${path} is not in the packages`);
  assert.match(expectSuccess('dpkg-query', ['-W', '-f=${Conffiles}', 'kestrix-service']), /\/etc\/kestrix\/service\.conf [0-9a-f]{32}/);

  const key = statSync('/etc/kestrix/tls/localhost.key');
  assert.equal(key.mode & 0o777, 0o600);
  assert.equal(key.uid, 0);
  expectSuccess('openssl', ['x509', '-in', '/etc/kestrix/tls/localhost.pem', '-noout', '-checkhost', 'localhost']);

  expectSuccess('systemd-analyze', ['verify', UNIT]);
});

test('the installed service answers --version and starts from a configuration file', async () => {
  assert.equal(expectSuccess('/usr/sbin/kestrix-service', ['--version']).trim(), `kestrix-service ${VERSION}`);
  // The shipped settings are read (every name and value checked) before --help answers.
  expectSuccess('/usr/sbin/kestrix-service', ['--config', '/etc/kestrix/service.conf', '--help']);
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-installed-'));
  const port = await freePort();
  const config = join(dir, 'service.conf');
  writeFileSync(config, `listen = 127.0.0.1:${port}\nplain-http = true\ndb = sqlite:${join(dir, 'returns.db')}\n`);
  const service = startProcess('/usr/sbin/kestrix-service', ['--config', config]);
  try {
    const baseUrl = `http://127.0.0.1:${port}/ravix`;
    let health;
    for (let tries = 0; tries < 600 && !health; tries++) {
      health = await serviceRequest({ baseUrl }, 'GET', '/health').catch(() => undefined);
      if (!health) await new Promise((r) => setTimeout(r, 100));
    }
    assert.ok(health, `no answer from the installed service: ${service.stderr()}`);
    assert.equal(health.status, 200);
    assert.deepEqual({ status: health.json.status, version: health.json.version, store: health.json.store },
      { status: 'ok', version: VERSION, store: 'sqlite' });
    assert.ok(existsSync(join(dir, 'returns.db')), 'the database named in the file was not made');
  } finally {
    service.child.kill('SIGTERM');
    await service.exited;
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the installed desktop program opens its window', async () => {
  const host = startProcess('/usr/bin/kestrix');
  try {
    await waitForWindow('Kestrix | Varnhold', { pid: host.child.pid }).catch((error) => {
      throw new Error(`${error.message}; stderr: ${host.stderr()}`);
    });
  } finally {
    host.child.kill('SIGKILL');
    await host.exited;
  }
});

test('purging leaves none of their files, and no /etc/kestrix', () => {
  assert.ok(listed.length > 0, 'the packages were not installed');
  const res = purge();
  assert.equal(res.status, 0, res.out);
  for (const name of PACKAGES) assert.ok(!installed(name), `${name} is still installed`);
  assert.ok(!existsSync('/etc/kestrix'), '/etc/kestrix is left');
  // A directory (or the merged /lib link to one) may stay only while another package owns it too.
  const remaining = listed.filter((path) => path !== '/.' && existsSync(path));
  const dirs = remaining.filter((path) => statSync(path).isDirectory());
  // dpkg -S prints "owners: path" for each path it finds (and exits 1 when one is not found).
  const searched = dirs.length ? run('dpkg', ['-S', ...dirs]).out : '';
  const owned = new Set(searched.split('\n').map((line) => /^[^:]+(?::[a-z0-9]+)?(?:, [^:]+(?::[a-z0-9]+)?)*: (\/.*)$/.exec(line)?.[1]));
  const left = remaining.filter((path) => !owned.has(path));
  assert.deepEqual(left, []);
});
