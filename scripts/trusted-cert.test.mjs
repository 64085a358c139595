// Which certificate a desk build pins for its service host: the development certificate only
// for a build for this machine, and never when KESTRIX_TRUSTED_CERT says otherwise. The last
// test configures a real build for a site's origin and reads what it compiled in.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const DEV_CERT = path.join(repo, "build", "tls", "localhost.pem");

/** Runs scripts/trusted-cert for `origin`; `trusted` undefined leaves KESTRIX_TRUSTED_CERT unset. */
function pinned(origin, trusted) {
  const env = { ...process.env };
  delete env.KESTRIX_TRUSTED_CERT;
  if (trusted !== undefined) env.KESTRIX_TRUSTED_CERT = trusted;
  const run = spawnSync(path.join(repo, "scripts", "trusted-cert"), [origin], { env, encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trim();
}

test("only a build for this machine pins the development certificate", () => {
  const cases = [
    ["https://localhost:8443", DEV_CERT],
    ["https://localhost", DEV_CERT],
    ["https://127.0.0.1:8443", DEV_CERT],
    ["https://127.0.0.3", DEV_CERT],
    ["https://[::1]:8443", DEV_CERT],
    ["https://returns.example:8443", ""],
    ["https://returns.example", ""],
    ["https://127.example.org:8443", ""],
    ["https://localhost.example.org", ""],
    ["https://10.0.4.1:8443", ""],
    ["https://[::2]:8443", ""],
  ];
  for (const [origin, expected] of cases) assert.equal(pinned(origin), expected, origin);
});

test("KESTRIX_TRUSTED_CERT from the environment wins; empty means the system's trust store", () => {
  const dir = mkdtempSync(path.join(tmpdir(), "kestrix-trusted-"));
  try {
    const site = path.join(dir, "service.pem");
    writeFileSync(site, readFileSync(DEV_CERT));
    for (const origin of ["https://localhost:8443", "https://returns.example:8443"]) {
      assert.equal(pinned(origin, ""), "", origin);
      assert.equal(pinned(origin, site), site, origin);
    }
    const missing = spawnSync(path.join(repo, "scripts", "trusted-cert"), ["https://returns.example"], {
      env: { ...process.env, KESTRIX_TRUSTED_CERT: path.join(dir, "absent.pem") },
      encoding: "utf8",
    });
    assert.equal(missing.status, 1);
    assert.match(missing.stderr, /KESTRIX_TRUSTED_CERT names no certificate file: .*absent\.pem/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test("a desk configured for a site's origin compiles in no certificate; one for localhost the development one", () => {
  const built = (origin) => {
    const dir = mkdtempSync(path.join(tmpdir(), "kestrix-origin-build-"));
    try {
      const env = { ...process.env };
      delete env.KESTRIX_TRUSTED_CERT;
      const trusted = spawnSync(path.join(repo, "scripts", "trusted-cert"), [origin], { env, encoding: "utf8" });
      assert.equal(trusted.status, 0, trusted.stderr);
      const configure = spawnSync("cmake", ["-S", repo, "-B", dir, "-G", "Ninja",
        `-DKESTRIX_API_ORIGIN=${origin}`, `-DKESTRIX_TRUSTED_CERT=${trusted.stdout.trim()}`], { encoding: "utf8" });
      assert.equal(configure.status, 0, configure.stderr);
      return readFileSync(path.join(dir, "host", "generated", "kestrix_build_config.hpp"), "utf8");
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  };
  const site = built("https://returns.example:8443");
  assert.match(site, /service_origin = "https:\/\/returns\.example:8443"/);
  assert.match(site, /trusted_certificate_pem = R"kestrixpem\(\)kestrixpem"/);
  assert.doesNotMatch(site, /BEGIN CERTIFICATE/);
  const local = built("https://localhost:8443");
  assert.ok(local.includes(readFileSync(DEV_CERT, "utf8").trim()), "the localhost build does not pin the development certificate");
});
