// The release executable under Xvfb: its window, its menu bar and the ways it ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hostBinary, automationBinary } from './lib/paths.mjs';
import { startProcess, exitWithin } from './lib/process.mjs';
import { waitForWindow, windowSize, xdotool, pressKeys, findWindows } from './lib/x11.mjs';
import { waitFor } from './lib/wait.mjs';

const TITLE = 'Kestrix | Varnhold';

/** Starts the release host and waits for its window; the caller must end it. */
async function startHost() {
  const host = startProcess(hostBinary);
  try {
    const window = await waitForWindow(TITLE, { pid: host.child.pid });
    return { host, window };
  } catch (error) {
    const all = await xdotool('search', '--name', 'Kestrix').catch(() => 'none');
    host.child.kill('SIGKILL');
    throw new Error(`${error.message}; windows named Kestrix: ${all}; exit: ${host.child.exitCode}; stderr: ${host.stderr()}`);
  }
}

async function endedWith(host, trigger) {
  await trigger();
  const { code, signal } = await exitWithin(host, 60000);
  assert.equal(signal, null, `ended by signal ${signal}; stderr: ${host.stderr()}`);
  return code;
}

test('the window opens titled "Kestrix | Varnhold" at 1280 x 800 and keeps at least 900 x 600', async () => {
  const { host, window } = await startHost();
  try {
    assert.deepEqual(await waitFor(async () => {
      const size = await windowSize(window);
      return size.width === 1280 && size.height === 800 ? size : undefined;
    }, { what: 'the start size', timeoutMs: 20000 }), { width: 1280, height: 800 });

    await xdotool('windowsize', '--sync', window, 400, 300).catch(() => {});
    const shrunk = await waitFor(async () => {
      const size = await windowSize(window);
      return size.width !== 1280 ? size : undefined;
    }, { what: 'the resize', timeoutMs: 20000 });
    assert.deepEqual(shrunk, { width: 900, height: 600 });

    await xdotool('windowsize', '--sync', window, 1350, 950).catch(() => {});
    assert.deepEqual(await waitFor(async () => {
      const size = await windowSize(window);
      return size.width === 1350 ? size : undefined;
    }, { what: 'the enlargement', timeoutMs: 20000 }), { width: 1350, height: 950 });
  } finally {
    host.child.kill('SIGKILL');
    await host.exited;
  }
});

test('the menu bar shows the six standard menus with their items', async () => {
  const probe = startProcess(automationBinary, ['--no-automation', '--print-menu']);
  try {
    const line = await waitFor(() => probe.stdout().split('\n').find((l) => l.startsWith('{"menubar"')),
      { what: 'the printed menu bar', timeoutMs: 60000 });
    const bar = JSON.parse(line);
    assert.equal(bar.menubar, true);
    const labels = (items) => items.map((i) => (i.separator ? '-' : i.label));
    assert.deepEqual(bar.menus.map((m) => m.label), ['Kestrix', 'File', 'Edit', 'View', 'Window', 'Help']);
    assert.ok(bar.menus.every((m) => m.visible), 'every submenu is shown, the empty Help one too');
    const [app, file, edit, view, win, help] = bar.menus;
    assert.deepEqual(labels(app.items), ['About Kestrix', '-', 'Hide Kestrix', '-', 'Quit Kestrix']);
    assert.equal(app.items.at(-1).accel, '<Primary>q');
    assert.deepEqual(labels(file.items), ['Close Window']);
    assert.equal(file.items[0].accel, '<Primary>w');
    assert.deepEqual(labels(edit.items), ['Undo', 'Redo', '-', 'Cut', 'Copy', 'Paste', 'Select All']);
    assert.deepEqual(edit.items.filter((i) => i.label).map((i) => i.accel),
      ['<Primary>z', '<Primary><Shift>z', '<Primary>x', '<Primary>c', '<Primary>v', '<Primary>a']);
    assert.deepEqual(labels(view.items), ['Toggle Full Screen']);
    assert.deepEqual(labels(win.items), ['Minimize', 'Zoom', '-', 'Close Window']);
    assert.deepEqual(help.items, []);
  } finally {
    probe.child.kill('SIGKILL');
    await probe.exited;
  }
});

test('Quit (Ctrl+Q) ends the process with status 0', async () => {
  const { host, window } = await startHost();
  assert.equal(await endedWith(host, () => pressKeys(window, 'ctrl+q')), 0);
});

test('closing the window (Close Window, Ctrl+W) ends the process with status 0', async () => {
  const { host, window } = await startHost();
  assert.equal(await endedWith(host, () => pressKeys(window, 'ctrl+w')), 0);
  assert.deepEqual(await findWindows(TITLE, { pid: host.child.pid }), []);
});

test('SIGTERM ends the process in order with status 0', async () => {
  const { host } = await startHost();
  assert.equal(await endedWith(host, async () => host.child.kill('SIGTERM')), 0);
});
