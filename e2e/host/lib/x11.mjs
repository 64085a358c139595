// The X server seen through xdotool and xwininfo (DISPLAY must be set, e.g. by xvfb-run).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { waitFor } from './wait.mjs';

const run = promisify(execFile);

/** Runs xdotool with `args`; resolves to its trimmed standard output. */
export async function xdotool(...args) {
  const { stdout } = await run('xdotool', args.map(String));
  return stdout.trim();
}

/** Ids of visible windows whose title is exactly `title` (optionally of one process id). */
export async function findWindows(title, { pid } = {}) {
  const args = ['search', '--onlyvisible'];
  if (pid) args.push('--pid', pid);
  const escaped = title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  args.push('--name', `^${escaped}$`);
  let ids;
  try {
    const out = await xdotool(...args);
    ids = out ? out.split('\n').map(Number) : [];
  } catch {
    return []; // xdotool search exits 1 when nothing matches
  }
  // xdotool's match ignores case and looks beyond the title; keep only the exact titles.
  const named = await Promise.all(ids.map((id) => xdotool('getwindowname', id).catch(() => null)));
  return ids.filter((_, i) => named[i] === title);
}

/** Waits until a visible window titled `title` exists and returns its id. */
export function waitForWindow(title, { pid, timeoutMs = 60000 } = {}) {
  return waitFor(async () => (await findWindows(title, { pid }))[0], { timeoutMs, what: `window "${title}"` });
}

/** The window's size as xwininfo reports it: { width, height }. */
export async function windowSize(id) {
  const { stdout } = await run('xwininfo', ['-id', String(id)]);
  return {
    width: Number(/Width:\s+(\d+)/.exec(stdout)[1]),
    height: Number(/Height:\s+(\d+)/.exec(stdout)[1]),
  };
}

/** Gives the window the keyboard: pointer inside it, then focus (there is no window manager). */
export async function focusWindow(id, { x = 100, y = 100 } = {}) {
  await xdotool('mousemove', '--window', id, x, y);
  await xdotool('windowfocus', '--sync', id);
}

/** Presses a key combination (xdotool syntax, e.g. "ctrl+q") in the window. */
export async function pressKeys(id, keys) {
  await focusWindow(id);
  await xdotool('key', '--clearmodifiers', keys);
}

/** Saves a screenshot of the whole screen (ImageMagick's import) to `file`. */
export async function screenshotScreen(file) {
  await run('import', ['-window', 'root', file]);
}

/** The window's X property `name` as xprop prints it ("NAME(TYPE) = value"), or '' when unset. */
export async function windowProperty(id, name) {
  const { stdout } = await run('xprop', ['-id', String(id), name]);
  return stdout.trim();
}
