// The page inside the real host, driven through WebKitWebDriver: documents by path, the
// security policy in force, and the page's message and confirmation boxes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { createServer as createTlsServer } from 'node:https';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { automationBinary, repoRoot } from './lib/paths.mjs';
import {
  startDriver, newSession, deleteSession, navigate, execute, executeAsync, waitForAlert, acceptAlert,
  dismissAlert, currentUrl, setTimeouts,
} from './lib/webdriver.mjs';
import { waitForWindow, windowSize, pressKeys } from './lib/x11.mjs';
import { waitFor } from './lib/wait.mjs';

let driver;
let session;
let probe; // a loopback server the policy must keep the page from reaching
const probeHits = [];

before(async () => {
  probe = createServer((req, res) => {
    probeHits.push(req.url);
    res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' });
    res.end('reached');
  });
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  driver = await startDriver();
  session = await newSession(driver, { binary: automationBinary, args: ['--console'] });
});

after(async () => {
  if (session) await deleteSession(session);
  if (driver) await driver.stop();
  if (probe) await new Promise((resolve) => probe.close(resolve));
});

const probeUrl = (path) => `http://127.0.0.1:${probe.address().port}${path}`;

/** Opens `path` in the window; resolves to what the page got: its entry script and the text served. */
async function open(path) {
  const url = `kestrix://localhost${path}`;
  await navigate(session, url);
  // On a loaded machine the driver may answer before the new document has replaced the old
  // one; a script started in the old one dies with it ("not called before the unload event").
  await waitFor(async () => (await execute(session, 'return document.readyState === "complete" && location.href')) === url,
    { what: `${url} to finish loading` });
  return executeAsync(session, `
    const done = arguments[arguments.length - 1];
    const script = document.querySelector('script[type="module"]');
    // Under load WebKit now and then fails a fetch issued while the previous page's requests
    // are still being torn down ("Load failed"); a second try a moment later is answered.
    const errors = [];
    const attempt = () => fetch(location.pathname).then((r) => r.text()).then((text) => done({
      root: document.getElementById('root') !== null,
      script: script && script.getAttribute('src'),
      text,
    }), (e) => {
      errors.push(String(e));
      if (errors.length < 3) setTimeout(attempt, 200); else done({ error: errors.join('; ') });
    });
    attempt();`);
}

test('the driven window is the main window: titled "Kestrix | Varnhold", 1280 x 800', async () => {
  const id = await waitForWindow('Kestrix | Varnhold');
  assert.deepEqual(await windowSize(id), { width: 1280, height: 800 });
});

test('"/", "/rmas" and "/returns/" give the entry document', async () => {
  const entry = await open('/');
  assert.equal(entry.root, true);
  assert.match(entry.text, /^<!doctype html>/i);
  assert.match(entry.script, /^\/assets\/index-[\w-]+\.js$/);
  for (const path of ['/rmas', '/returns/', '/index.html', '/no/such/page']) {
    const page = await open(path);
    assert.equal(page.error, undefined, path);
    assert.equal(page.root, true, path);
    assert.equal(page.script, entry.script, path);
    assert.equal(page.text, entry.text, path);
    assert.equal(await currentUrl(session), `kestrix://localhost${path}`, 'the address stays for the router');
  }
});

test('HTML answers carry the policy with a script-src of self and one hash; others carry none', async () => {
  await open('/');
  const headers = await executeAsync(session, `
    const done = arguments[arguments.length - 1];
    const css = document.querySelector('link[rel="stylesheet"]');
    Promise.all(['/rmas', '/', css ? css.getAttribute('href') : '/marlo.svg'].map((p) => fetch(p)))
      .then((rs) => done(rs.map((r) => ({ csp: r.headers.get('content-security-policy') }))))
      .catch((e) => done(String(e)));`);
  assert.ok(Array.isArray(headers), String(headers));
  for (const { csp } of headers.slice(0, 2)) {
    const directives = Object.fromEntries(csp.split('; ').map((d) => {
      const [name, ...sources] = d.split(' ');
      return [name, sources];
    }));
    assert.deepEqual(directives['default-src'], ["'self'"]);
    assert.equal(directives['connect-src'][0], "'self'");
    assert.match(directives['connect-src'][1], /^https?:\/\/[^/]+$/);
    assert.deepEqual(directives['img-src'], ["'self'", 'data:', 'https:']);
    assert.deepEqual(directives['style-src'], ["'self'", "'unsafe-inline'"]);
    assert.equal(directives['script-src'][0], "'self'");
    assert.equal(directives['script-src'].length, 2);
    assert.match(directives['script-src'][1], /^'sha256-[A-Za-z0-9+/]{43}='$/);
  }
  assert.equal(headers[2].csp, null);
});

test('the script bundle runs and the stylesheet applies: both are served with their media types', async () => {
  await open('/');
  // A module script runs only when served with a script media type.
  const state = await waitFor(() => execute(session, `
    const root = document.getElementById('root');
    const sheets = [...document.styleSheets];
    return root.childElementCount > 0 && sheets.length > 0 &&
      { mounted: true, rules: sheets.reduce((n, s) => n + s.cssRules.length, 0) };`), { what: 'the interface' });
  assert.equal(state.mounted, true);
  assert.ok(state.rules > 0);
});

test('an injected inline script does not run; an inline style attribute applies', async () => {
  await open('/');
  const result = await executeAsync(session, `
    const done = arguments[arguments.length - 1];
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
    const script = document.createElement('script');
    script.textContent = 'window.__injectedRan = true;';
    document.head.appendChild(script);
    const box = document.createElement('div');
    box.setAttribute('style', 'width: 123px');
    document.body.appendChild(box);
    setTimeout(() => done({ ran: window.__injectedRan === true, violations,
                            width: box.getBoundingClientRect().width }), 500);`);
  assert.equal(result.ran, false);
  assert.ok(result.violations.some((d) => d.startsWith('script-src')), JSON.stringify(result.violations));
  assert.equal(result.width, 123);
});

test('a request to another origin fails and never leaves the page', async () => {
  await open('/');
  const result = await executeAsync(session, `
    const done = arguments[arguments.length - 1];
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
    const own = await fetch('/marlo.svg').then((r) => r.ok, () => false);
    const other = await fetch(arguments[0]).then(() => 'fetched', (e) => e.name);
    setTimeout(() => done({ own, other, violations }), 200);`, [probeUrl('/connect')]);
  assert.equal(result.own, true, 'the own origin is reachable');
  assert.equal(result.other, 'TypeError');
  assert.ok(result.violations.includes('connect-src'), JSON.stringify(result.violations));
  assert.ok(!probeHits.includes('/connect'), 'the probe server saw no request');
});

test('images load from data: addresses but not from plain http', async () => {
  await open('/');
  const result = await executeAsync(session, `
    const done = arguments[arguments.length - 1];
    const load = (src) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve('loaded');
      img.onerror = () => resolve('blocked');
      img.src = src;
    });
    const pixel = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
    done({ data: await load(pixel), http: await load(arguments[0]) });`, [probeUrl('/image.png')]);
  assert.deepEqual(result, { data: 'loaded', http: 'blocked' });
  assert.ok(!probeHits.includes('/image.png'));
});

test('the page cannot be replaced by a local file', async () => {
  await open('/rmas');
  // Loaded from outside the page, like a dropped file; the shell refuses it, so the load never
  // ends and the driver gives up waiting.
  await setTimeouts(session, { pageLoad: 3000 });
  try {
    await navigate(session, 'file:///etc/hostname').catch(() => {});
  } finally {
    await setTimeouts(session, { pageLoad: 300000 });
  }
  assert.equal(await currentUrl(session), 'kestrix://localhost/rmas');
  assert.equal(await execute(session, 'return document.getElementById("root") !== null'), true);
});

async function askInPage(script) {
  await execute(session, `window.__answer = undefined; setTimeout(() => { window.__answer = ${script}; }, 0);`);
  return waitForAlert(session);
}

test('a confirmation answered OK gives true, Cancel gives false', async () => {
  await open('/');
  assert.equal(await askInPage('confirm("Cancel this RMA?")'), 'Cancel this RMA?');
  await acceptAlert(session);
  assert.equal(await waitFor(() => execute(session, 'return window.__answer'), { what: 'the answer' }), true);

  assert.equal(await askInPage('confirm("Deny this refund?")'), 'Deny this refund?');
  await dismissAlert(session);
  const answer = await waitFor(async () => {
    const value = await execute(session, 'return window.__answer');
    return value === false ? 'false' : undefined;
  }, { what: 'the answer' });
  assert.equal(answer, 'false');
});

test('a message box shows its text and the page goes on once it is dismissed', async () => {
  await open('/');
  assert.equal(await askInPage('(alert("Failed to approve refund"), "dismissed")'), 'Failed to approve refund');
  await acceptAlert(session);
  assert.equal(await waitFor(() => execute(session, 'return window.__answer'), { what: 'the page' }), 'dismissed');
});

/** The service origin the host was built with, as its served policy names it. */
async function serviceOrigin() {
  return executeAsync(session, `
    const done = arguments[arguments.length - 1];
    fetch('/').then((r) => done(r.headers.get('content-security-policy').split('; ')
      .find((d) => d.startsWith('connect-src ')).split(' ')[2]));`);
}

test('the built-in certificate is trusted for the service host, so the service is reachable', async (t) => {
  const tls = path.join(repoRoot, 'build', 'tls');
  await open('/');
  const origin = new URL(await serviceOrigin());
  if (origin.protocol !== 'https:' || origin.hostname !== 'localhost' || !existsSync(path.join(tls, 'localhost.key'))) {
    t.skip(`built for ${origin.origin} without the local certificate`);
    return;
  }
  const hits = [];
  const server = createTlsServer({
    cert: readFileSync(path.join(tls, 'localhost.pem')),
    key: readFileSync(path.join(tls, 'localhost.key')),
  }, (req, res) => {
    hits.push(req.method);
    res.writeHead(200, { 'Access-Control-Allow-Origin': 'kestrix://localhost', 'Content-Type': 'application/json' });
    res.end('{"reached":true}');
  });
  const listening = await new Promise((resolve) => {
    server.once('error', () => resolve(false));
    server.listen(Number(origin.port || 443), '127.0.0.1', () => resolve(true));
  });
  if (!listening) {
    t.skip(`${origin.host} is in use`);
    return;
  }
  try {
    const result = await executeAsync(session, `
      const done = arguments[arguments.length - 1];
      fetch(arguments[0]).then((r) => r.json()).then(done, (e) => done(String(e)));`, [`${origin.origin}/ravix/probe`]);
    assert.deepEqual(result, { reached: true });
    assert.ok(hits.includes('GET'));
  } finally {
    await new Promise((resolve) => server.close(resolve));
  }
});

test('the Edit commands act on the web view: select all, cut, undo, paste', async () => {
  await open('/');
  await execute(session, `
    const input = document.createElement('input');
    input.id = 'edit-probe';
    input.value = 'RMA-2041';
    document.body.appendChild(input);
    input.focus();
    return true;`);
  const window = await waitForWindow('Kestrix | Varnhold');
  const value = () => execute(session, 'return document.getElementById("edit-probe").value');
  const becomes = (expected, what) => waitFor(async () => ((await value()) === expected ? true : undefined),
    { what, timeoutMs: 15000 });

  await pressKeys(window, 'ctrl+a');
  await pressKeys(window, 'ctrl+x');
  await becomes('', 'Cut to empty the field');
  await pressKeys(window, 'ctrl+z');
  await becomes('RMA-2041', 'Undo to bring the text back');
  await execute(session, 'const i = document.getElementById("edit-probe"); i.value = ""; i.focus(); return true;');
  await pressKeys(window, 'ctrl+v');
  await becomes('RMA-2041', 'Paste to insert the cut text');
});
