// The whole product at once: the real host window (its test build, driven through
// WebKitWebDriver) with the embedded interface, talking HTTPS to the real service on the
// origin compiled into both, trusted through the local certificate.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { automationBinary, repoRoot } from '../host/lib/paths.mjs';
import { waitFor } from '../host/lib/wait.mjs';
import {
  startDriver, newSession, deleteSession, navigate, execute, command, click, screenshot,
} from '../host/lib/webdriver.mjs';
import { serviceRequest, startService } from '../lib/service.mjs';
import { portIsFree } from '../views/dashboard-returns-rmas-fixture.mjs';

// The origin the default build compiles into the interface and the host's policy.
const SERVICE_PORT = 8443;
const ARTIFACTS = path.join(repoRoot, 'e2e', 'artifacts');
const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

let service;
let driver;
let session;

before(async () => {
  assert.ok(await portIsFree(SERVICE_PORT), `port ${SERVICE_PORT} is taken: the service must listen on it`);
  service = await startService({
    tls: true,
    allowOrigins: ['kestrix://localhost'],
    args: ['--listen', `127.0.0.1:${SERVICE_PORT}`],
  });
  assert.equal(service.origin, `https://localhost:${SERVICE_PORT}`);
  const created = await serviceRequest(service, 'POST', '/returns', {
    body: { type: 'CUSTOMER_RETURN', customerName: 'Seeded Customer', reason: 'DEFECTIVE', originalPrice: 42 },
  });
  assert.equal(created.status, 201, created.text);
  await mkdir(ARTIFACTS, { recursive: true });
  driver = await startDriver();
  session = await newSession(driver, { binary: automationBinary, args: ['--console'] });
});

after(async () => {
  if (session) await deleteSession(session);
  if (driver) await driver.stop();
  if (service) await service.stop();
});

/** Runs a function body in the page until it returns something truthy; resolves to that. */
function until(what, body, args = []) {
  return waitFor(async () => execute(session, body, args), { timeoutMs: 30000, what });
}

const elementId = (value) => value[ELEMENT_KEY];

/** The element the page finds by a function body returning it. */
async function element(what, body, args = []) {
  return elementId(await until(what, body, args));
}

const typeInto = (id, text) => command(session.base, 'POST', `/element/${id}/value`, { text });

/** Follows a sidebar link inside the page, as the operator's click would. */
async function follow(href) {
  const link = await element(
    `link ${href}`,
    'return document.querySelector(`[data-testid=desktop-sidebar] nav a[href="${arguments[0]}"]`);',
    [href],
  );
  await click(session, link);
  await until(`route ${href}`, 'return location.pathname === arguments[0];', [href]);
}

test('the window shows the dashboard with the service\'s figures', async () => {
  await navigate(session, 'kestrix://localhost/');
  const figures = await until('dashboard figures', `
    const cards = [...document.querySelectorAll('[data-stat-card]')];
    if (cards.length !== 4) return null;
    return cards.map((card) => [...card.querySelectorAll('[data-stat-layer]')].map((layer) => layer.textContent));`);
  assert.deepEqual(figures, [
    ['1', '0 received today'],
    ['1', '1 total issued'],
    ['$0.00', '0 processed today'],
    ['0', '0 inspected today'],
  ]);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await screenshot(session, path.join(ARTIFACTS, 'host-dashboard.png'));
});

test('a return created in the dialog shows in the returns list and at the service', async () => {
  await follow('/returns');
  await until('the seeded return', 'return document.body.textContent.includes("Seeded Customer");');

  await click(session, await element('New Return', `
    return [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'New Return');`));
  const field = (label) => element(`field ${label}`, `
    const label = [...document.querySelectorAll('[role=dialog] label')].find((l) => l.textContent === arguments[0]);
    return label && label.control;`, [label]);
  await typeInto(await field('Customer Name'), 'Window Customer');
  await typeInto(await field('Order ID'), 'ORD-HOST-1');
  await typeInto(await field('Original Price *'), '19.99');
  await click(session, await element('Create Return', `
    return [...document.querySelectorAll('[role=dialog] button[type=submit]')][0];`));

  await until('dialog closed', 'return document.querySelector("[role=dialog]") === null;');
  const cards = await until('two return cards', `
    const cards = [...document.querySelectorAll('[data-testid=return-card]')].map((c) => c.textContent);
    return cards.length === 2 && cards;`);
  assert.match(cards[0], /Window Customer/);
  assert.match(cards[0], /\$19\.99/);

  const list = await serviceRequest(service, 'GET', '/returns?limit=100');
  assert.deepEqual(list.json.map((r) => r.customerName), ['Window Customer', 'Seeded Customer']);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await screenshot(session, path.join(ARTIFACTS, 'host-returns.png'));
});

test('every view draws in the window', async () => {
  const views = [
    ['/rmas', 'RMA Management', 'host-rmas.png'],
    ['/inspections', 'Inspections', 'host-inspections.png'],
    ['/refunds', 'Refunds', 'host-refunds.png'],
    ['/', 'Returns Dashboard', 'host-dashboard-again.png'],
  ];
  for (const [href, heading, picture] of views) {
    await follow(href);
    await until(`${href} drawn`, `
      const main = document.querySelector('main') ?? document.body;
      return main.textContent.includes(arguments[0]) && !document.querySelector('[role=status]');`, [heading]);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await screenshot(session, path.join(ARTIFACTS, picture));
  }
});
