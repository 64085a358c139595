import { describe, expect, it } from "vitest";
import type { RmaRecord } from "../../model";
import { countRmasByStatus, filterRmas } from "./rma-filter";

const rmas = [
  { id: 1, rmaNumber: "RMA-2026-000001", status: "ACTIVE", returnTrackingNumber: "1Z999AA1" },
  { id: 2, rmaNumber: "RMA-2026-000002", status: "EXPIRED" },
  { id: 3, rmaNumber: "RMA-2026-000003", status: "ACTIVE", returnTrackingNumber: null },
  { id: 4, rmaNumber: "RMA-2026-000004", status: "SUSPENDED" },
  { id: 5, rmaNumber: "rma-2026-000005", status: "USED", returnTrackingNumber: "TRK 42" },
] as unknown as RmaRecord[];

const ids = (list: RmaRecord[]) => list.map((rma) => rma.id);

describe("filterRmas", () => {
  it.each([
    ["nothing typed, all tabs: every RMA in order", "", "", [1, 2, 3, 4, 5]],
    ["RMA number in any case", "rma-2026-000002", "", [2]],
    ["lower-case number matched by upper-case text", "RMA-2026-000005", "", [5]],
    ["tracking number in any case", "1z999", "", [1]],
    ["text with a blank is not trimmed", "trk 4", "", [5]],
    ["a trailing blank that no number has", "000001 ", "", []],
    ["tab alone", "", "ACTIVE", [1, 3]],
    ["tab and search together", "000003", "ACTIVE", [3]],
    ["the Expired tab shows only the EXPIRED status", "", "EXPIRED", [2]],
  ])("%s", (_case, search, tab, expected) => {
    expect(ids(filterRmas(rmas, search, tab))).toEqual(expected);
  });
});

describe("countRmasByStatus", () => {
  it("counts the four statuses over the whole list and no other code", () => {
    expect(countRmasByStatus(rmas)).toEqual({ ACTIVE: 2, USED: 1, EXPIRED: 1, CANCELLED: 0 });
  });

  it("counts a list that grows in place as a fresh count of all of it would", () => {
    const growing: RmaRecord[] = [];
    for (const rma of rmas) {
      growing.push(rma);
      expect(countRmasByStatus(growing)).toEqual(countRmasByStatus([...growing]));
    }
    expect(countRmasByStatus(growing)).toEqual({ ACTIVE: 2, USED: 1, EXPIRED: 1, CANCELLED: 0 });
    // The counts handed out are the caller's: changing them changes no later count.
    countRmasByStatus(growing).ACTIVE = 99;
    expect(countRmasByStatus(growing).ACTIVE).toBe(2);
  });

  it("counts nothing for an odd code named like an object property", () => {
    expect(countRmasByStatus([{ status: "toString" }] as unknown as RmaRecord[])).toEqual({
      ACTIVE: 0,
      USED: 0,
      EXPIRED: 0,
      CANCELLED: 0,
    });
  });
});
