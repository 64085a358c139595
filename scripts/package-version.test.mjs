// The packages' version names the service a desk was built for, unless it is the default one.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { packageVersion } from "./package-version.mjs";

test("a build for another origin carries its host (and an unusual port) in the version", () => {
  const cases = [
    ["https://localhost:8443", "1.0.0"],
    ["https://LOCALHOST:8443/", "1.0.0"],
    ["https://returns.example:8443", "1.0.0+returns.example"],
    ["https://returns.example", "1.0.0+returns.example.p443"],
    ["https://returns.example:9443", "1.0.0+returns.example.p9443"],
    ["https://localhost:9443", "1.0.0+localhost.p9443"],
    ["https://10.0.4.1:8443", "1.0.0+10.0.4.1"],
    ["https://[2001:db8::1]:8443", "1.0.0+2001.db8..1"],
    ["http://127.0.0.1:8080", "1.0.0+127.0.0.1.http.p8080"],
  ];
  for (const [origin, expected] of cases) {
    const version = packageVersion("1.0.0", origin);
    assert.equal(version, expected, origin);
    // dpkg itself must take it as a version, and order it after the plain release.
    const check = spawnSync("dpkg", ["--compare-versions", version, "ge", "1.0.0"]);
    assert.equal(check.status, 0, `dpkg does not take ${version} as a later version`);
  }
});

test("the command line refuses an origin the builds would refuse", () => {
  const script = fileURLToPath(new URL("./package-version.mjs", import.meta.url));
  const run = spawnSync(process.execPath, [script, "1.0.0", "ftp://returns.example"], { encoding: "utf8" });
  assert.equal(run.status, 1);
  assert.match(run.stderr, /KESTRIX_API_ORIGIN "ftp:\/\/returns\.example" has the scheme "ftp"; use https/);
});
