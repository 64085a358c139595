// Desk certificates for tests, made the way a site makes them: the project's own scripts in a
// temporary TLS folder, plus the few a site never wants (expired, not for client use) signed
// by the same CA through its own configuration.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { REPO_DIR } from '../../e2e/lib/service.mjs';

const script = (name) => join(REPO_DIR, 'scripts', name);

function run(command, args, dir, env = {}) {
  return execFileSync(command, args, {
    cwd: REPO_DIR,
    env: { ...process.env, KESTRIX_TLS_DIR: dir, DESK_CA_DIR: dir, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
    encoding: 'utf8',
  });
}

const pair = (dir, name) => ({
  cert: readFileSync(join(dir, 'desks', `${name}.pem`), 'utf8'),
  key: readFileSync(join(dir, 'desks', `${name}.key`), 'utf8'),
});

/** Signs a certificate for `name` with the desk CA of `dir`, with dates or extensions of our choosing. */
function signOddCertificate(dir, name, caArgs, extensions) {
  const key = join(dir, `${name}.key`);
  const request = join(dir, `${name}.csr`);
  const cert = join(dir, `${name}.pem`);
  run('openssl', ['req', '-new', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', request, '-subj', `/CN=${name}`], dir);
  const args = ['ca', '-batch', '-notext', '-config', script('desk-ca.cnf'), '-in', request, '-out', cert, ...caArgs];
  if (extensions) {
    const file = join(dir, `${name}.ext`);
    writeFileSync(file, `[ odd ]\n${extensions}\n`);
    args.push('-extfile', file, '-extensions', 'odd');
  } else {
    args.push('-extensions', 'desk_cert');
  }
  run('openssl', args, dir);
  return { cert: readFileSync(cert, 'utf8'), key: readFileSync(key, 'utf8') };
}

/** A client certificate from the desk CA of `dir` whose subject names no desk (no common name). */
function signNamelessCertificate(dir) {
  const key = join(dir, 'nameless.key');
  const request = join(dir, 'nameless.csr');
  const cert = join(dir, 'nameless.pem');
  const extensions = join(dir, 'nameless.ext');
  writeFileSync(extensions, 'basicConstraints = critical, CA:FALSE\nextendedKeyUsage = clientAuth\n');
  run('openssl', ['req', '-new', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', request, '-subj', '/O=Warehouse'], dir);
  run('openssl', ['x509', '-req', '-in', request, '-CA', join(dir, 'desk-ca.pem'), '-CAkey', join(dir, 'desk-ca.key'),
    '-set_serial', '4242', '-days', '30', '-extfile', extensions, '-out', cert], dir);
  return { cert: readFileSync(cert, 'utf8'), key: readFileSync(key, 'utf8') };
}

/** A desk certificate from the desk CA of `dir` with the subject `subject` (file names from `file`). */
function signWithSubject(dir, file, subject) {
  const key = join(dir, `${file}.key`);
  const request = join(dir, `${file}.csr`);
  const cert = join(dir, `${file}.pem`);
  const extensions = join(dir, `${file}.ext`);
  writeFileSync(extensions, 'basicConstraints = critical, CA:FALSE\nextendedKeyUsage = clientAuth\n');
  run('openssl', ['req', '-new', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', request, '-subj', subject, '-multivalue-rdn'], dir);
  run('openssl', ['x509', '-req', '-in', request, '-CA', join(dir, 'desk-ca.pem'), '-CAkey', join(dir, 'desk-ca.key'),
    '-set_serial', String(5000 + file.length), '-days', '30', '-extfile', extensions, '-out', cert], dir);
  return { cert: readFileSync(cert, 'utf8'), key: readFileSync(key, 'utf8') };
}

/** `openssl ca`'s form of a date: 20260101120000Z. */
const caDate = (ms) => `${new Date(ms).toISOString().replace(/[-:T]/g, '').slice(0, 14)}Z`;

/**
 * Just a desk CA and one desk, for tests that need a desk and nothing odd: {caFile, valid,
 * briefDesk(seconds), remove()}. `briefDesk` signs a desk certificate that expires `seconds`
 * from now: {cert, key, notAfter (ms)}.
 */
export function makeOneDesk() {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-desk-'));
  run(script('make-desk-cert'), ['desk-07'], dir);
  return {
    caFile: join(dir, 'desk-ca.pem'),
    valid: pair(dir, 'desk-07'),
    briefDesk(seconds) {
      const notAfter = Math.floor(Date.now() / 1000 + seconds) * 1000;
      const signed = signOddCertificate(dir, 'desk-brief', ['-startdate', caDate(Date.now() - 3600_000), '-enddate', caDate(notAfter)]);
      return { ...signed, notAfter };
    },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

/**
 * A desk CA with its revocation list and one certificate of each kind, and a second CA with a
 * desk of its own: {dir, caFile, crlFile, otherCaFile, valid, revoked, expired, serverOnly,
 * caItself, nameless, foreign, remove()}.
 */
export function makeDeskCertificates() {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-desks-'));
  const other = mkdtempSync(join(tmpdir(), 'kestrix-other-desks-'));
  run(script('make-desk-cert'), ['desk-07'], dir);
  run(script('make-desk-cert'), ['desk-lost'], dir);
  run(script('revoke-desk-cert'), ['desk-lost'], dir);
  run(script('make-desk-cert'), ['desk-07'], other);
  const revoked = {
    cert: readFileSync(join(dir, 'desks', 'desk-lost.revoked.pem'), 'utf8'),
    key: readFileSync(join(dir, 'desks', 'desk-lost.revoked.key'), 'utf8'),
  };
  return {
    dir,
    caFile: join(dir, 'desk-ca.pem'),
    crlFile: join(dir, 'desk-ca.crl.pem'),
    otherCaFile: join(other, 'desk-ca.pem'),
    valid: pair(dir, 'desk-07'),
    revoked,
    // The same name from a CA this service was never told about.
    foreign: pair(other, 'desk-07'),
    expired: signOddCertificate(dir, 'desk-old', ['-startdate', '20240101000000Z', '-enddate', '20250101000000Z']),
    serverOnly: signOddCertificate(
      dir,
      'desk-server',
      ['-days', '30'],
      'basicConstraints = critical, CA:FALSE\nkeyUsage = critical, digitalSignature\nextendedKeyUsage = serverAuth',
    ),
    // A CA's own certificate, fit for client authentication in every other way.
    caItself: signOddCertificate(
      dir,
      'desk-09',
      ['-days', '30'],
      'basicConstraints = critical, CA:TRUE\nkeyUsage = critical, digitalSignature, keyCertSign\nextendedKeyUsage = clientAuth',
    ),
    nameless: signNamelessCertificate(dir),
    // Names no desk may have: spaces and a quote, a slash, and two common names at once.
    oddName: signWithSubject(dir, 'odd-name', '/CN=desk 07"'),
    slashName: signWithSubject(dir, 'slash-name', '/CN=..\\/desk-07'),
    twoNames: signWithSubject(dir, 'two-names', '/CN=desk-07/CN=desk-08'),
    remove() {
      rmSync(dir, { recursive: true, force: true });
      rmSync(other, { recursive: true, force: true });
    },
  };
}

/**
 * A root CA, an intermediate CA under it and a desk under the intermediate, with revocation
 * lists from both CAs: {caFile (both CAs), crlFile (the root revokes the intermediate),
 * cleanCrlFile (nothing revoked), desk (under the intermediate), rootDesk (under the root), remove()}.
 */
export function makeDeskChain() {
  const dir = mkdtempSync(join(tmpdir(), 'kestrix-chain-'));
  const at = (name) => join(dir, name);
  const ext = (name, text) => {
    writeFileSync(at(`${name}.ext`), `[ v3 ]\n${text}\n`);
    return ['-extfile', at(`${name}.ext`), '-extensions', 'v3'];
  };
  const ca = 'basicConstraints = critical, CA:TRUE, pathlen:0\nkeyUsage = critical, keyCertSign, cRLSign\nsubjectKeyIdentifier = hash';
  run('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', at('root.key'), '-out', at('root.pem'), '-days', '30',
    '-subj', '/CN=Chain root CA', '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign'], dir);
  const issue = (name, subject, issuer, extensions) => {
    run('openssl', ['req', '-new', '-newkey', 'rsa:2048', '-nodes', '-keyout', at(`${name}.key`), '-out', at(`${name}.csr`), '-subj', subject], dir);
    run('openssl', ['x509', '-req', '-in', at(`${name}.csr`), '-CA', at(`${issuer}.pem`), '-CAkey', at(`${issuer}.key`),
      '-set_serial', String(7000 + name.length), '-days', '30', ...ext(name, extensions), '-out', at(`${name}.pem`)], dir);
  };
  issue('intermediate', '/CN=Chain intermediate CA', 'root', ca);
  const deskExtensions = 'basicConstraints = critical, CA:FALSE\nextendedKeyUsage = clientAuth';
  issue('desk', '/CN=desk-77', 'intermediate', deskExtensions);
  issue('root-desk', '/CN=desk-78', 'root', deskExtensions);
  // A revocation list per CA, made by `openssl ca` from an index of what it revoked.
  const crl = (name, revoke) => {
    writeFileSync(at(`${name}-index.txt`), '');
    writeFileSync(at(`${name}-crlnumber`), '01\n');
    writeFileSync(at(`${name}.cnf`), `[ ca ]\ndefault_ca = ${name}\n[ ${name} ]\ndatabase = ${at(`${name}-index.txt`)}\n` +
      `certificate = ${at(`${name}.pem`)}\nprivate_key = ${at(`${name}.key`)}\ncrlnumber = ${at(`${name}-crlnumber`)}\n` +
      'default_md = sha256\ndefault_crl_days = 30\n');
    if (revoke) run('openssl', ['ca', '-batch', '-config', at(`${name}.cnf`), '-revoke', at(`${revoke}.pem`)], dir);
    run('openssl', ['ca', '-batch', '-config', at(`${name}.cnf`), '-gencrl', '-out', at(`${name}.crl`)], dir);
    return readFileSync(at(`${name}.crl`), 'utf8');
  };
  const intermediateList = crl('intermediate');
  const cleanRootList = crl('root');
  const revokingRootList = crl('root', 'intermediate');
  writeFileSync(at('cas.pem'), readFileSync(at('root.pem'), 'utf8') + readFileSync(at('intermediate.pem'), 'utf8'));
  writeFileSync(at('revoking.crl.pem'), revokingRootList + intermediateList);
  writeFileSync(at('clean.crl.pem'), cleanRootList + intermediateList);
  return {
    caFile: at('cas.pem'),
    crlFile: at('revoking.crl.pem'),
    cleanCrlFile: at('clean.crl.pem'),
    desk: { cert: readFileSync(at('desk.pem'), 'utf8'), key: readFileSync(at('desk.key'), 'utf8') },
    rootDesk: { cert: readFileSync(at('root-desk.pem'), 'utf8'), key: readFileSync(at('root-desk.key'), 'utf8') },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}
