// A failure while the start-up context is built: one line on standard error, status 101, and
// no window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { automationBinary } from './lib/paths.mjs';
import { startProcess, exitWithin } from './lib/process.mjs';
import { findWindows } from './lib/x11.mjs';

test('a failure while building the context exits 101 with one line on stderr and no window', async () => {
  const proc = startProcess(automationBinary, ['--fail-context']);
  const { code, signal } = await exitWithin(proc, 60000);
  assert.equal(signal, null);
  assert.equal(code, 101);
  const err = proc.stderr();
  assert.match(err, /^[^\n]+\n$/, `exactly one line on stderr, got: ${JSON.stringify(err)}`);
  assert.match(err, /context/i);
  assert.equal(proc.stdout(), '');
  assert.deepEqual(await findWindows('Kestrix | Varnhold', { pid: proc.child.pid }), []);
});
