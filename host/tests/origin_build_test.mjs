// The host build and the service origin: a refused origin stops the configuration on the
// rule's line, and the embedder takes only an interface built for the host's own origin.
// Run by ctest with KESTRIX_EMBED naming the built embedder.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const embedder = process.env.KESTRIX_EMBED;
if (!embedder) throw new Error("KESTRIX_EMBED must name the built kestrix-embed (ctest sets it)");

function withDist(stamp, body) {
  const dir = mkdtempSync(path.join(tmpdir(), "kestrix-embed-"));
  try {
    const dist = path.join(dir, "dist");
    mkdirSync(path.join(dist, "assets"), { recursive: true });
    writeFileSync(path.join(dist, "index.html"), "<!doctype html><div id=root></div>");
    writeFileSync(path.join(dist, "assets", "index-1.js"), "console.log(1)");
    if (stamp !== null) writeFileSync(path.join(dist, ".kestrix-api-origin"), stamp);
    return body(dist, path.join(dir, "embedded.cpp"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const embed = (dist, out, origin) => spawnSync(embedder, [dist, out, origin], { encoding: "utf8" });

test("the embedder takes an interface built for the host's origin, and leaves its stamp out", () => {
  withDist("https://returns.example:8443\n", (dist, out) => {
    const run = embed(dist, out, "https://returns.example:8443");
    assert.equal(run.status, 0, run.stderr);
    const source = readFileSync(out, "utf8");
    assert.match(source, /^\/\/ \/index\.html$/m);
    assert.match(source, /^\/\/ \/assets\/index-1\.js$/m);
    assert.doesNotMatch(source, /kestrix-api-origin/);
  });
});

test("the embedder stops on an interface built for another origin, or for none it names", () => {
  const cases = [
    ["https://localhost:8443\n", "was built for the service origin https://localhost:8443, not https://returns.example"],
    ["", "was built for the service origin , not https://returns.example"],
    [null, "does not say which service origin it was built for"],
  ];
  for (const [stamp, why] of cases) {
    withDist(stamp, (dist, out) => {
      const run = embed(dist, out, "https://returns.example");
      assert.equal(run.status, 1, String(stamp));
      assert.equal(run.stderr,
        `kestrix-embed: ${dist} ${why}: build the interface again with KESTRIX_API_ORIGIN=https://returns.example (scripts/build)\n`);
    });
  }
});

test("configuring the build with a refused origin stops on the rule's line", () => {
  const dir = mkdtempSync(path.join(tmpdir(), "kestrix-configure-"));
  try {
    const run = spawnSync("cmake", ["-S", repo, "-B", dir, "-G", "Ninja", "-DKESTRIX_API_ORIGIN=http://returns.example/ravix"],
      { encoding: "utf8" });
    assert.notEqual(run.status, 0);
    assert.match(run.stderr, /^\s*KESTRIX_API_ORIGIN "http:\/\/returns\.example\/ravix" has a path$/m);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
