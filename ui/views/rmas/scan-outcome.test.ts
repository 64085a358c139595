import { describe, expect, it } from "vitest";
import { scanLine, type ScanOutcome } from "./scan-outcome";

const N = "RMA-2026-000123";

describe("scanLine", () => {
  it.each<[string, ScanOutcome, string, string]>([
    ["a receipt with its customer", { kind: "received", rmaNumber: N, customer: "Zoë Łukasiewicz" }, "success", `${N} received: Zoë Łukasiewicz`],
    ["a receipt of a return without a name", { kind: "received", rmaNumber: N }, "success", `${N} received`],
    ["the same parcel again", { kind: "repeat", rmaNumber: N }, "calm", `${N} is already received.`],
    ["a used RMA", { kind: "refused", rmaNumber: N, status: "USED" }, "warning", `${N} is used: it was received before. Nothing changed.`],
    ["an expired RMA", { kind: "refused", rmaNumber: N, status: "EXPIRED" }, "warning", `${N} has expired. Nothing changed.`],
    ["a cancelled RMA", { kind: "refused", rmaNumber: N, status: "CANCELLED" }, "warning", `${N} is cancelled. Nothing changed.`],
    ["a refusal whose status is not known", { kind: "refused", rmaNumber: N }, "warning", `${N} cannot be received now. Nothing changed.`],
    ["a status outside the table", { kind: "refused", rmaNumber: N, status: "toString" as never }, "warning", `${N} cannot be received now. Nothing changed.`],
    ["an unknown code", { kind: "unknown", code: "BOX17" }, "warning", "No RMA BOX17. Nothing changed."],
    ["a receipt the service did not take", { kind: "failed", code: N }, "error", `${N} was not received: the service did not take it. Scan it again.`],
  ])("%s", (_case, outcome, tone, text) => {
    expect(scanLine(outcome)).toEqual({ tone, text });
  });
});
