// The RMAs view draws its first cards before the list's answer ends, in Chromium against the
// real service. A small proxy in front of the service holds back the end of the /rmas answer
// (the second half of its bytes, cut inside a record) until the test has seen the first card;
// the counts show their sign of progress meanwhile and turn final once the rest is let through.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { request as httpRequest, createServer } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { launchChromium, newPage } from "../lib/browser.mjs";
import { buildDist } from "../lib/dist.mjs";
import { serveDist } from "../lib/serve-dist.mjs";
import { BUILD_DIR, serviceRequest, startService } from "../lib/service.mjs";
import { WAIT, navigate, portIsFree } from "./dashboard-returns-rmas-fixture.mjs";
import { freePort } from "../host/lib/webdriver.mjs";

const RMA_COUNT = 2_000;
const PREFERRED_PORT = 47_618;
const STATUSES = ["ACTIVE", "USED", "EXPIRED", "CANCELLED"];

/**
 * Forwards every request to the service unchanged, except that the answer to GET /ravix/rmas
 * stops after the first half of its bytes until `release()`. The answer is asked for without
 * compression, so the bytes held back are the end of the list's text itself.
 */
function holdingProxy(target, port) {
  let releaseHeld;
  const released = new Promise((resolve) => (releaseHeld = resolve));
  const proxy = {
    heldAnswers: 0,
    release: () => releaseHeld(),
  };
  const server = createServer((incoming, outgoing) => {
    const headers = { ...incoming.headers, host: `127.0.0.1:${target.port}` };
    delete headers["accept-encoding"];
    const upstream = httpRequest(
      { host: "127.0.0.1", port: target.port, method: incoming.method, path: incoming.url, headers },
      async (answer) => {
        const holds = incoming.method === "GET" && incoming.url === "/ravix/rmas" && answer.statusCode === 200;
        if (!holds) {
          outgoing.writeHead(answer.statusCode, answer.headers);
          answer.pipe(outgoing);
          return;
        }
        const chunks = [];
        for await (const chunk of answer) chunks.push(chunk);
        const body = Buffer.concat(chunks);
        const { "content-length": _length, "transfer-encoding": _encoding, ...rest } = answer.headers;
        outgoing.writeHead(200, rest);
        const half = Math.floor(body.length / 2);
        outgoing.write(body.subarray(0, half));
        proxy.heldAnswers += 1;
        await released;
        outgoing.end(body.subarray(half));
      },
    );
    upstream.on("error", () => outgoing.destroy());
    incoming.pipe(upstream);
  });
  proxy.close = () => new Promise((done) => server.close(done));
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(proxy)));
}

let dataDir;
let service;
let proxy;
let site;
let browser;
let page;
/** The list as the service sends it, in its order. */
let rmas;

before(async () => {
  dataDir = mkdtempSync(path.join(tmpdir(), "kestrix-rmas-first-cards-"));
  const dbPath = path.join(dataDir, "returns.db");
  execFileSync(path.join(BUILD_DIR, "service", "kestrix-bulk-load"), [`sqlite:${dbPath}`, String(RMA_COUNT)], {
    stdio: "ignore",
  });
  // The page's service origin is the proxy's port; the service listens on a port of its own.
  // A fixed port keeps the interface build (the origin is compiled in) cached between runs.
  const port = (await portIsFree(PREFERRED_PORT)) ? PREFERRED_PORT : await freePort();
  const apiOrigin = `http://127.0.0.1:${port}`;
  site = await serveDist({ distDir: await buildDist({ apiOrigin }), apiOrigin });
  service = await startService({ dbPath, allowOrigins: [site.origin] });
  const answer = await serviceRequest(service, "GET", "/rmas");
  assert.equal(answer.status, 200);
  rmas = answer.json;
  assert.equal(rmas.length, RMA_COUNT);

  proxy = await holdingProxy(service, port);

  browser = await launchChromium();
  page = await newPage(browser);
  await page.goto(site.url("/"));
});

after(async () => {
  proxy?.release();
  await page?.context().close();
  await browser?.close();
  await proxy?.close();
  await site?.close();
  await service?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

const numbersInDocument = () => page.locator("[data-testid=rma-card] .font-mono.font-semibold").allTextContents();
const tiles = () => page.locator("[data-testid^=rma-count-] p").allTextContents();
const progressSigns = () => page.getByTestId("rma-count-arriving").count();

test("the first cards show while the end of the answer is held back, and the counts turn final once it comes", async () => {
  await navigate(page, "/rmas");
  await page.getByTestId("rma-card").filter({ hasText: rmas[0].rmaNumber }).waitFor(WAIT);
  assert.equal(proxy.heldAnswers, 1, "the answer's end was still held back when the first card showed");

  const shown = await numbersInDocument();
  assert.deepEqual(
    shown,
    rmas.slice(0, shown.length).map((rma) => rma.rmaNumber),
  );
  assert.equal(await progressSigns(), STATUSES.length, "every tile shows it is still counting");
  const soFar = (await tiles()).reduce((sum, text) => sum + Number(text), 0);
  assert.ok(soFar > 0 && soFar < RMA_COUNT, `${soFar} RMAs counted before the end arrived`);
  assert.equal(await page.getByText("No RMAs found").count(), 0);

  proxy.release();
  await page.getByTestId("rma-count-arriving").first().waitFor({ state: "detached", ...WAIT });
  const expected = STATUSES.map((status) => String(rmas.filter((rma) => rma.status === status).length));
  assert.deepEqual(await tiles(), expected);

  // The records of the part held back are there: the last RMA is found by search.
  const last = rmas.at(-1).rmaNumber;
  await page.getByPlaceholder("Search by RMA number or tracking...").fill(last);
  await page.getByTestId("rma-card").filter({ hasText: last }).waitFor(WAIT);
  assert.deepEqual(page.pageErrors, [], "no uncaught errors on the page");
});
