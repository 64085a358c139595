// The page's message and confirmation boxes in the host as the release program runs it: they
// are the window's own modal dialogs, titled "Kestrix", and their answers reach the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exitWithin } from './lib/process.mjs';
import { findWindows, focusWindow, waitForWindow, windowProperty, xdotool } from './lib/x11.mjs';
import { startWithPageScript, waitForProbe, MAIN_TITLE } from './lib/page-probe.mjs';
import { waitFor } from './lib/wait.mjs';

/** The dialog now open (a window titled "Kestrix" of the host's process). */
const dialogOf = (host) => waitForWindow('Kestrix', { pid: host.child.pid });

/** Answers the dialog with a key: Return is OK, Escape is Cancel. */
async function answer(dialog, key) {
  await focusWindow(dialog, { x: 10, y: 10 });
  await xdotool('key', '--clearmodifiers', key);
}

/** Waits until `dialog` is gone, so that the next one found is really the next one. */
const closed = (host, dialog) => waitFor(async () => !(await findWindows('Kestrix', { pid: host.child.pid })).includes(dialog),
  { what: 'the answered dialog to close' });

async function stop(host) {
  host.child.kill('SIGTERM');
  await exitWithin(host, 60000).catch(() => {});
}

test('confirmation and message boxes are modal dialogs of the main window, answered OK or Cancel', async () => {
  const { host, window } = await startWithPageScript(`setTimeout(() => {
    report('confirm ' + confirm('Cancel this RMA?'));
    report('confirm ' + confirm('Deny this refund?'));
    alert('Failed to approve refund');
    report('alert answered');
  }, 0);`);
  try {
    const first = await dialogOf(host);
    assert.notEqual(first, window);
    // Attached to the main window, and modal: the frame's owner and state say so.
    assert.match(await windowProperty(first, 'WM_TRANSIENT_FOR'), new RegExp(`window id # 0x0*${window.toString(16)}$`));
    assert.match(await windowProperty(first, '_NET_WM_STATE'), /_NET_WM_STATE_MODAL/);
    await answer(first, 'Return');
    await waitForProbe(host, 'confirm true');
    await closed(host, first);

    const second = await dialogOf(host);
    await answer(second, 'Escape');
    await waitForProbe(host, 'confirm false');
    await closed(host, second);

    const message = await dialogOf(host);
    assert.match(await windowProperty(message, 'WM_TRANSIENT_FOR'), new RegExp(`window id # 0x0*${window.toString(16)}$`));
    await answer(message, 'Return');
    await waitForProbe(host, 'alert answered');
    assert.deepEqual(await findWindows(MAIN_TITLE, { pid: host.child.pid }), [window]);
  } finally {
    await stop(host);
  }
});

test('window.close() from the page leaves the window open', async () => {
  // The box opens only after the close request has reached the host: both travel in order.
  const { host, window } = await startWithPageScript(`setTimeout(() => {
    window.close();
    alert('Still open');
    report('after close');
  }, 0);`);
  try {
    const dialog = await dialogOf(host);
    assert.deepEqual(await findWindows(MAIN_TITLE, { pid: host.child.pid }), [window]);
    await answer(dialog, 'Return');
    await waitForProbe(host, 'after close');
    assert.deepEqual(await findWindows(MAIN_TITLE, { pid: host.child.pid }), [window]);
    assert.equal(host.child.exitCode, null, 'the host is still running');
  } finally {
    await stop(host);
  }
});
