// The test server must answer like the host, or browser tests would pass against rules the
// real window does not follow.
import assert from "node:assert/strict";
import { mkdtemp, mkdir, writeFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { documentKey, percentDecode, scriptHashToken, serveDist } from "../lib/serve-dist.mjs";

const API = "https://api.example.test:9443";
let dir;
let server;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "kestrix-serve-"));
  await mkdir(path.join(dir, "assets"));
  await mkdir(path.join(dir, "guide"));
  await writeFile(path.join(dir, "index.html"), "<!doctype html><p>entry</p>");
  await writeFile(path.join(dir, "assets", "app.css"), "body{}");
  await writeFile(path.join(dir, "assets", "app.js"), "export {}");
  await writeFile(path.join(dir, "help.html"), "<p>help</p>");
  await writeFile(path.join(dir, "guide", "index.html"), "<p>guide</p>");
  await writeFile(path.join(dir, "marlo.svg"), "<svg/>");
  await writeFile(path.join(dir, "ä b.txt"), "umlaut");
  // A secret beside dist/ that a traversal would reach.
  await writeFile(path.join(path.dirname(dir), "kestrix-serve-secret.txt"), "secret");
  server = await serveDist({ distDir: dir, apiOrigin: API });
});

after(async () => {
  await server?.close();
  await rm(dir, { recursive: true, force: true });
  await rm(path.join(path.dirname(dir), "kestrix-serve-secret.txt"), { force: true });
});

// Node's fetch normalises "..", so raw paths go over a plain socket-level request.
async function get(rawPath) {
  const { request } = await import("node:http");
  const { port } = new URL(server.origin);
  return new Promise((resolve, reject) => {
    const req = request({ host: "127.0.0.1", port, path: rawPath }, (res) => {
      let body = "";
      res.setEncoding("utf8");
      res.on("data", (c) => (body += c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body }));
    });
    req.on("error", reject);
    req.end();
  });
}

test("maps request paths to document keys as the host does", () => {
  const cases = [
    ["/", "/index.html"],
    ["", "/index.html"],
    ["/returns/", "/returns"],
    ["/returns//", "/returns/"],
    ["/%61ssets/app.css", "/assets/app.css"],
    ["/%C3%A4%20b.txt", "/ä b.txt"],
    ["/%FF", "/\uFFFD"],
    ["/100%", "/100%"],
  ];
  for (const [input, key] of cases) assert.equal(documentKey(input), key, input);
  assert.equal(percentDecode("%e2%82%ac"), "€");
});

test("serves documents, fallbacks and the entry document for unknown paths", async () => {
  const cases = [
    ["/", "<!doctype html><p>entry</p>", "text/html"],
    ["/assets/app.css", "body{}", "text/css"],
    ["/assets/app.js", "export {}", "text/javascript"],
    ["/marlo.svg", "<svg/>", "image/svg+xml"],
    ["/help", "<p>help</p>", "text/html"],
    ["/guide/", "<p>guide</p>", "text/html"],
    ["/rmas", "<!doctype html><p>entry</p>", "text/html"],
    ["/returns/?q=1", "<!doctype html><p>entry</p>", "text/html"],
    ["/%61ssets/app%2Ecss", "body{}", "text/css"],
    ["/../kestrix-serve-secret.txt", "<!doctype html><p>entry</p>", "text/html"],
    ["/%2E%2E/kestrix-serve-secret.txt", "<!doctype html><p>entry</p>", "text/html"],
  ];
  for (const [p, body, type] of cases) {
    const answer = await get(p);
    assert.equal(answer.status, 200, p);
    assert.equal(answer.body, body, p);
    assert.equal(answer.headers["content-type"], type, p);
  }
});

test("attaches the policy to HTML documents only", async () => {
  const html = await get("/rmas");
  const directives = html.headers["content-security-policy"].split("; ").sort();
  assert.deepEqual(directives, [
    `connect-src 'self' ${API}`,
    "default-src 'self'",
    "img-src 'self' data: https:",
    `script-src 'self' ${scriptHashToken("")}`,
    "style-src 'self' 'unsafe-inline'",
  ]);
  assert.equal(scriptHashToken("x").length, 53);
  const css = await get("/assets/app.css");
  assert.equal(css.headers["content-security-policy"], undefined);
});
