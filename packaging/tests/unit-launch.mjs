// Starts the installed service the way its systemd unit does, on a machine where systemd does
// not run the tests: the unit's own ExecStart= command line, its LoadCredential= files copied
// into the credentials folder the unit would give it (/run/credentials/<unit>/, readable by
// the service's user only), a state directory of its own, its UMask=, and a user that is not
// root, as DynamicUser= gives. The folders are made in a private mount namespace, so nothing
// of it is left on the machine.
import { spawn } from 'node:child_process';

const UNIT_NAME = 'kestrix-service.service';

/** The values of every `key=` line of the unit's [Service] section, in order. */
function settings(unitText, key) {
  const section = /^\[Service\]$([\s\S]*?)(?=^\[|(?![\s\S]))/m.exec(unitText)?.[1] ?? '';
  return section.split('\n').filter((line) => line.startsWith(`${key}=`)).map((line) => line.slice(key.length + 1).trim());
}

/** The unit's credentials: [{id, source}] from its LoadCredential= lines. */
export function unitCredentials(unitText) {
  return settings(unitText, 'LoadCredential').map((value) => {
    const colon = value.indexOf(':');
    return { id: value.slice(0, colon), source: value.slice(colon + 1) };
  });
}

const quote = (text) => `'${text.replaceAll("'", "'\\''")}'`;

/**
 * Starts the service of `unitText`; answers {child, stdout(), stderr(), requests(),
 * exitedEarly(), stop()}. `requests()` are the request lines of its JSON log.
 */
export function serviceLikeItsUnit(unitText) {
  const [exec] = settings(unitText, 'ExecStart');
  const [state] = settings(unitText, 'StateDirectory');
  const [umask] = settings(unitText, 'UMask');
  if (!exec || !state) throw new Error(`the unit has no ExecStart= or StateDirectory=`);
  const credentials = `/run/credentials/${UNIT_NAME}`;
  // systemd expands ${CREDENTIALS_DIRECTORY} (and $STATE_DIRECTORY) in ExecStart=.
  const command = exec
    .replaceAll('${CREDENTIALS_DIRECTORY}', credentials)
    .replaceAll('${STATE_DIRECTORY}', `/var/lib/${state}`);
  const script = [
    'set -e',
    'mount -t tmpfs -o mode=0755 tmpfs /run',
    'mount -t tmpfs -o mode=0755 tmpfs /var/lib',
    `install -d -m 0700 -o nobody -g nogroup /var/lib/${state}`,
    `install -d -m 0500 -o nobody -g nogroup ${quote(credentials)}`,
    ...unitCredentials(unitText).map(({ id, source }) =>
      `install -m 0400 -o nobody -g nogroup ${quote(source)} ${quote(`${credentials}/${id}`)}`),
    `umask ${umask || '0022'}`,
    `export CREDENTIALS_DIRECTORY=${quote(credentials)} STATE_DIRECTORY=${quote(`/var/lib/${state}`)}`,
    `exec setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs -- ${command}`,
  ].join('\n');
  const child = spawn('unshare', ['--mount', '--propagation', 'private', '--', 'sh', '-c', script], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  let ended = false;
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((resolve) => child.on('close', (code, signal) => { ended = true; resolve({ code, signal }); }));
  return {
    child,
    stdout: () => out,
    stderr: () => err,
    exitedEarly: () => ended,
    requests: () => err.split('\n').filter((line) => line.startsWith('{')).map((line) => JSON.parse(line))
      .filter((entry) => entry.msg === 'request'),
    async stop() {
      if (!ended) child.kill('SIGTERM');
      return exited;
    },
  };
}
