import { describe, expect, it } from "vitest";
import type { RefundRecord } from "../../model";
import { refundFigures } from "./refund-figures";

function refund(fields: Partial<RefundRecord>): RefundRecord {
  return { id: 1, refundId: "REF-1", rmaNumber: "RMA-1", status: "PENDING", netRefund: 0, ...fields } as RefundRecord;
}

describe("refundFigures", () => {
  it("counts and sums only approved refunds, leaving pending ones out", () => {
    const figures = refundFigures(
      [
        refund({ status: "APPROVED", netRefund: 25 }),
        refund({ status: "PENDING", netRefund: 100 }),
        refund({ status: "APPROVED", netRefund: 10.5 }),
      ],
      3,
    );
    expect(figures).toMatchObject({ awaitingApproval: 3, readyToProcess: 2, pendingAmount: 35.5 });
  });

  it.each([
    ["processed on the current UTC date", "2026-03-07T00:05:00.000Z", 1],
    ["processed at 23:30 UTC the day before", "2026-03-06T23:30:00.000Z", 0],
    ["not processed", undefined, 0],
    ["processedAt null", null, 0],
  ])("processed today: %s", (_case, processedAt, expected) => {
    // 00:10 UTC is still the previous evening west of UTC: the day is the UTC one regardless.
    const now = new Date("2026-03-07T00:10:00.000Z");
    const figures = refundFigures([refund({ status: "PROCESSED", processedAt: processedAt as string })], 0, now);
    expect(figures.processedToday).toBe(expected);
  });

  it("gives zeros for empty lists", () => {
    expect(refundFigures([], 0)).toEqual({
      awaitingApproval: 0,
      readyToProcess: 0,
      pendingAmount: 0,
      processedToday: 0,
    });
  });
});
