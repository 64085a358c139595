// The README's many-desks path as a site runs it (scripts/many-desks-walkthrough): two desks on
// their own loopback addresses, each recorded under its name; a machine without a desk
// certificate and a revoked desk refused. The transcript is kept in build/ for the record.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

const freePort = () =>
  new Promise((resolve) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

test("one server and two desks, set up by the README's commands", async () => {
  const run = spawnSync(path.join(repo, "scripts", "many-desks-walkthrough"), [String(await freePort())], {
    cwd: repo,
    encoding: "utf8",
    timeout: 300_000,
  });
  const transcript = `${run.stdout}${run.stderr}`;
  mkdirSync(path.join(repo, "build"), { recursive: true });
  writeFileSync(path.join(repo, "build", "many-desks-walkthrough.txt"), transcript);
  assert.equal(run.status, 0, transcript);
  // What each step must have shown, in order.
  const expected = [
    /^## 2\. /m,
    /make-service-cert: wrote .*service\.pem and service\.key for DNS:localhost,IP:127\.0\.0\.1/,
    /make-desk-cert: wrote .*desk-01\.pem/,
    /make-desk-cert: wrote .*desk-02\.pem/,
    /HTTP 201: .*"customerName":"Customer of desk 1"/,
    /HTTP 201: .*"customerName":"Customer of desk 2"/,
    /\{"totalReturns":2\}/,
    /return\.create\|desk-01\n(?:.*\n)*?.*return\.create\|desk-02/,
    /log: \{"peer":"127\.0\.0\.4","reason":"no desk certificate was presented"\}/,
    /revoke-desk-cert: revoked desk-02/,
    /log: \{"peer":"127\.0\.0\.3","reason":"the desk certificate is revoked"\}/,
    /every step as the README gives it worked/,
  ];
  let from = 0;
  for (const pattern of expected) {
    const match = pattern.exec(transcript.slice(from));
    assert.ok(match, `the transcript lacks ${pattern} after offset ${from}:\n${transcript}`);
    from += match.index + match[0].length;
  }
});
