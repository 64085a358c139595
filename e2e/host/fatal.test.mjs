// Fatal errors of the host: one line on standard error, status 101, and no window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { automationBinary, hostBinary } from './lib/paths.mjs';
import { startProcess, exitWithin } from './lib/process.mjs';
import { findWindows } from './lib/x11.mjs';

/** Runs `binary` to its end; checks status 101 and exactly one line on stderr; returns that line. */
async function expectFatal(binary, args, env) {
  const proc = startProcess(binary, args, { env });
  const { code, signal } = await exitWithin(proc, 60000);
  assert.equal(signal, null);
  assert.equal(code, 101);
  const err = proc.stderr();
  assert.match(err, /^[^\n]+\n$/, `exactly one line on stderr, got: ${JSON.stringify(err)}`);
  assert.equal(proc.stdout(), '');
  return { line: err, pid: proc.child.pid };
}

test('without a display the release host exits 101 with one line on stderr', async () => {
  const { line } = await expectFatal(hostBinary, [], { DISPLAY: '', WAYLAND_DISPLAY: '' });
  assert.match(line, /display/);
});

test('a failure while building the context exits 101 with one line on stderr and no window', async () => {
  const { line, pid } = await expectFatal(automationBinary, ['--fail-context']);
  assert.match(line, /context/i);
  assert.deepEqual(await findWindows('Kestrix | Varnhold', { pid }), []);
});
