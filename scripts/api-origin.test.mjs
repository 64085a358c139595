// The origin rule as a table: what the builds accept, in the form they use it, and what they
// refuse, with the line they stop on.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { normaliseApiOrigin, apiOrigin, DEFAULT_API_ORIGIN } from "./api-origin.mjs";

const accepted = [
  ["https://localhost:8443", "https://localhost:8443"],
  ["https://localhost:8443/", "https://localhost:8443"],
  ["https://returns.example", "https://returns.example"],
  ["HTTPS://Returns.Example:8443/", "https://returns.example:8443"],
  ["https://returns.example:443", "https://returns.example"],
  ["https://desk-7.site.example:08443", "https://desk-7.site.example:8443"],
  ["https://10.1.2.3:8443", "https://10.1.2.3:8443"],
  ["https://[::1]:8443", "https://[::1]:8443"],
  ["https://[2001:DB8::0001]", "https://[2001:db8::1]"],
  ["http://localhost:8080", "http://localhost:8080"],
  ["http://127.0.0.1:8443/", "http://127.0.0.1:8443"],
  ["http://127.10.0.1", "http://127.10.0.1"],
  ["http://[::1]:80", "http://[::1]"],
];

const refused = [
  ["", "is not an origin like https://host:port"],
  ["localhost:8443", "is not an origin like https://host:port"],
  ["https:localhost", "is not an origin like https://host:port"],
  ["ftp://returns.example", 'has the scheme "ftp"; use https'],
  ["wss://returns.example", 'has the scheme "wss"; use https'],
  ["https://returns.example/ravix", "has a path"],
  ["https://returns.example//", "has a path"],
  ["https://returns.example?x=1", "has a query"],
  ["https://returns.example/#top", "has a fragment"],
  ["https://desk:secret@returns.example", "has a user part"],
  ["https://@returns.example", "has a user part"],
  ["https://", "has no host"],
  ["https://:8443", "has no host"],
  ["https://returns.example:", 'has the port ""; a port is a number from 1 to 65535'],
  ["https://returns.example:0", 'has the port "0"; a port is a number from 1 to 65535'],
  ["https://returns.example:65536", 'has the port "65536"; a port is a number from 1 to 65535'],
  ["https://returns.example:84x3", 'has the port "84x3"; a port is a number from 1 to 65535'],
  ["https://returns_desk.example", 'has an unusable host name "returns_desk.example"'],
  ["https://-returns.example", 'has an unusable host name "-returns.example"'],
  ["https://returns..example", 'has an unusable host name "returns..example"'],
  ["https://010.0.0.1", 'has an unusable IPv4 address "010.0.0.1"'],
  ["https://10.0.0.256", 'has an unusable IPv4 address "10.0.0.256"'],
  ["https://[::1", 'has an unusable IPv6 address "[::1"'],
  ["https://[fe80::1%eth0]", 'has an unusable IPv6 address "[fe80::1%eth0]"'],
  [" https://returns.example", "is not an origin like https://host:port"],
  ["https://returns.example ", "contains a space or a backslash"],
  ["https://returns.example\\x", "contains a space or a backslash"],
  ["http://returns.example", "uses http for a host other than this machine; use https"],
  ["http://10.0.0.1:8443", "uses http for a host other than this machine; use https"],
  ["http://localhost.example", "uses http for a host other than this machine; use https"],
];

test("accepted origins come out in their normalised form", () => {
  for (const [text, origin] of accepted) assert.deepEqual(normaliseApiOrigin(text), { ok: true, origin }, text);
});

test("refused origins give one line naming the value and the fault", () => {
  for (const [text, why] of refused) {
    assert.deepEqual(normaliseApiOrigin(text), { ok: false, message: `KESTRIX_API_ORIGIN "${text}" ${why}` }, text);
  }
});

test("a normalised origin is accepted again unchanged", () => {
  for (const [, origin] of accepted) assert.deepEqual(normaliseApiOrigin(origin), { ok: true, origin });
});

test("apiOrigin defaults to the local service and throws the refusal line", () => {
  assert.equal(apiOrigin(DEFAULT_API_ORIGIN), "https://localhost:8443");
  assert.throws(() => apiOrigin("https://returns.example/ravix"), {
    message: 'KESTRIX_API_ORIGIN "https://returns.example/ravix" has a path',
  });
});

test("run as a program it prints the origin, or the one line on standard error and exits 1", () => {
  const script = fileURLToPath(new URL("./api-origin.mjs", import.meta.url));
  assert.equal(execFileSync(process.execPath, [script, "HTTPS://Returns.Example/"], { encoding: "utf8" }),
    "https://returns.example\n");
  const refusedRun = spawnSync(process.execPath, [script, "http://returns.example"], { encoding: "utf8" });
  assert.equal(refusedRun.status, 1);
  assert.equal(refusedRun.stdout, "");
  assert.equal(refusedRun.stderr,
    'KESTRIX_API_ORIGIN "http://returns.example" uses http for a host other than this machine; use https\n');
});
