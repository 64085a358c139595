// @vitest-environment node
// The service's types are generated from its interface document and kept in the repository, so
// the interface type-checks without a generation step; this keeps them from going stale.
import { execFileSync } from "node:child_process";
import { expect, test } from "vitest";
import { fileURLToPath } from "node:url";

const ui = fileURLToPath(new URL("../..", import.meta.url));

test("the generated service types are those of the current interface document (npm run api-types)", () => {
  expect(() =>
    execFileSync(
      process.execPath,
      [
        "node_modules/openapi-typescript/bin/cli.js",
        "../service/api/openapi.json",
        "-o",
        "api/generated/service-api.ts",
        "--check",
      ],
      { cwd: ui, stdio: "pipe" },
    ),
  ).not.toThrow();
});
