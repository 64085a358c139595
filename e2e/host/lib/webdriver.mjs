// A small W3C WebDriver client for WebKitWebDriver driving a WebKitGTK program (here the
// host's test build). Plain HTTP with fetch; no extra packages.
//
//   const driver = await startDriver();
//   const session = await newSession(driver, { binary: automationBinary, args: ['--console'] });
//   await navigate(session, 'kestrix://localhost/rmas');
//   const title = await execute(session, 'return document.title');
//   await deleteSession(session);
//   await driver.stop();
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { writeFile } from 'node:fs/promises';
import { waitFor } from './wait.mjs';

const DRIVER = '/usr/bin/WebKitWebDriver';
const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

/** A free TCP port on the loopback address. */
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/**
 * Starts WebKitWebDriver on a free port and waits until it answers.
 * Returns { url, port, process, log(), stop() }.
 */
export async function startDriver() {
  const port = await freePort();
  const child = spawn(DRIVER, [`--port=${port}`], {
    env: { ...process.env, NO_AT_BRIDGE: '1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  child.stdout.on('data', (d) => { log += d; });
  child.stderr.on('data', (d) => { log += d; });
  const exited = new Promise((resolve) => child.on('close', resolve));
  const url = `http://127.0.0.1:${port}`;
  await waitFor(async () => (await fetch(`${url}/status`)).ok, { timeoutMs: 30000, what: 'WebKitWebDriver' });
  return {
    url,
    port,
    process: child,
    log: () => log,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
}

/** One WebDriver command; resolves to its `value`, or throws with the driver's error text. */
export async function command(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = await response.json().catch(() => ({}));
  if (!response.ok) {
    const v = payload.value ?? {};
    const error = new Error(`WebDriver ${method} ${path}: ${v.error ?? response.status}: ${v.message ?? ''}`);
    error.webdriverError = v.error;
    throw error;
  }
  return payload.value;
}

/**
 * Starts `binary` under the driver and opens a session on it.
 * Returns { driver, id, base } for the other calls.
 */
export async function newSession(driver, { binary, args = [] }) {
  const value = await command(driver.url, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
  });
  return { driver, id: value.sessionId, base: `${driver.url}/session/${value.sessionId}` };
}

/** Ends the session; the driver then closes (and if need be kills) the program. */
export async function deleteSession(session) {
  await command(session.driver.url, 'DELETE', `/session/${session.id}`).catch(() => {});
}

export const navigate = (s, url) => command(s.base, 'POST', '/url', { url });

/** Sets the session's time-outs in ms, e.g. { pageLoad: 3000, script: 30000 }. */
export const setTimeouts = (s, timeouts) => command(s.base, 'POST', '/timeouts', timeouts);
export const currentUrl = (s) => command(s.base, 'GET', '/url');
export const title = (s) => command(s.base, 'GET', '/title');
export const windowRect = (s) => command(s.base, 'GET', '/window/rect');

/** Runs `script` (a function body) in the page with `args`; resolves to its return value. */
export const execute = (s, script, args = []) => command(s.base, 'POST', '/execute/sync', { script, args });

/** Like execute, but the script ends by calling its last argument with the result. */
export const executeAsync = (s, script, args = []) =>
  command(s.base, 'POST', '/execute/async', { script, args });

/** The element matching the CSS selector, as a WebDriver element reference id. */
export async function findElement(s, selector) {
  const value = await command(s.base, 'POST', '/element', { using: 'css selector', value: selector });
  return value[ELEMENT_KEY];
}

export const click = (s, elementId) => command(s.base, 'POST', `/element/${elementId}/click`, {});
export const alertText = (s) => command(s.base, 'GET', '/alert/text');
export const acceptAlert = (s) => command(s.base, 'POST', '/alert/accept', {});
export const dismissAlert = (s) => command(s.base, 'POST', '/alert/dismiss', {});

/** Waits until the page shows a message or confirmation box; resolves to its text. */
export const waitForAlert = (s, timeoutMs = 30000) =>
  waitFor(() => alertText(s), { timeoutMs, what: 'a message box' });

/** Saves a PNG of the session's window to `file`. */
export async function screenshot(s, file) {
  const base64 = await command(s.base, 'GET', '/screenshot');
  await writeFile(file, Buffer.from(base64, 'base64'));
}
