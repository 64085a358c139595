import { describe, expect, it } from "vitest";
import { normaliseScanCode } from "./scan-code";

describe("normaliseScanCode", () => {
  it.each([
    ["as printed", "RMA-2026-000123", "RMA-2026-000123"],
    ["surrounding spaces", "  RMA-2026-000123 ", "RMA-2026-000123"],
    ["lower case", "rma-2026-000123", "RMA-2026-000123"],
    ["mixed case with a tab", "\tRma-2026-000123", "RMA-2026-000123"],
    ["a QR payload with a line end", "RMA-2026-000123\r\n", "RMA-2026-000123"],
    ["a QR payload wrapped over lines", "RMA-2026-\n000123", "RMA-2026-000123"],
    ["a seventh digit", "rma-2027-1000000", "RMA-2027-1000000"],
    ["an unknown code, kept for the service to judge", " box 17 ", "BOX17"],
  ])("%s", (_case, typed, code) => {
    expect(normaliseScanCode(typed)).toBe(code);
  });

  it.each([[""], ["   "], ["\r\n"]])("ignores a scan of nothing (%j)", (typed) => {
    expect(normaliseScanCode(typed)).toBeUndefined();
  });
});
