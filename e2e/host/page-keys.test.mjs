// Keys in the host as the release program runs it: the page sees a key before the window's
// shortcuts, an Edit key in a text field edits that field, and Ctrl+Q still quits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exitWithin } from './lib/process.mjs';
import { pressKeys } from './lib/x11.mjs';
import { startWithPageScript, waitForProbe } from './lib/page-probe.mjs';

const FIELD_PROBE = `
  const field = document.createElement('input');
  field.value = 'RMA-2041';
  document.body.appendChild(field);
  field.addEventListener('keydown', (e) => {
    if (e.ctrlKey && e.key !== 'Control') report('keydown ctrl+' + e.key.toLowerCase());
  });
  field.addEventListener('input', () => report('value ' + JSON.stringify(field.value)));
  field.focus();
  report('ready');`;

test('a text field sees Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+Z and is edited by them; Ctrl+Q then ends with 0', async () => {
  const { host, window } = await startWithPageScript(FIELD_PROBE);
  let ended = false;
  try {
    await waitForProbe(host, 'ready');
    for (const [keys, reported] of [
      ['ctrl+a', ['keydown ctrl+a']],
      ['ctrl+c', ['keydown ctrl+c']],
      ['ctrl+x', ['keydown ctrl+x', 'value ""']], // all of it selected, so all of it cut
      ['ctrl+z', ['keydown ctrl+z', 'value "RMA-2041"']],
    ]) {
      await pressKeys(window, keys);
      for (const line of reported) await waitForProbe(host, line);
    }
    await pressKeys(window, 'ctrl+q');
    const { code, signal } = await exitWithin(host, 60000);
    ended = true;
    assert.equal(signal, null, host.stderr());
    assert.equal(code, 0, host.stderr());
  } finally {
    if (!ended) {
      host.child.kill('SIGKILL');
      await host.exited;
    }
  }
});

test('Ctrl+W in a text field still closes the window and ends with 0', async () => {
  const { host, window } = await startWithPageScript(FIELD_PROBE);
  await waitForProbe(host, 'ready');
  await pressKeys(window, 'ctrl+w');
  const { code, signal } = await exitWithin(host, 60000);
  assert.equal(signal, null, host.stderr());
  assert.equal(code, 0, host.stderr());
});
