import { describe, expect, it } from "vitest";
import { badgeTextColor } from "./badge-style";
import { lookupCode, tableCodes, tableEntries } from "./code-lookup";
import { GRADE_BADGE_STYLES, GRADE_LABELS } from "./inspection-codes";
import { REFUND_METHOD_OPTIONS, REFUND_STATUS_ICONS, REFUND_STATUS_STYLES, REFUND_TYPE_LABELS } from "./refund-codes";
import { RETURN_REASON_LABELS, RETURN_STATUS_LABELS, RETURN_STATUS_STYLES, RETURN_TYPE_LABELS } from "./return-codes";
import { CARRIER_LABELS, RMA_STATUS_ICONS, RMA_STATUS_STYLES } from "./rma-codes";

describe("lookupCode", () => {
  it("reads labels, styles and icons by code", () => {
    expect(lookupCode(RETURN_TYPE_LABELS, "INTERNAL_RETURN")).toBe("Internal Transfer");
    expect(lookupCode(CARRIER_LABELS, "FEDEX")).toBe("FedEx");
    expect(lookupCode(RMA_STATUS_STYLES, "EXPIRED")).toBe("bg-red-500/20 text-red-400 border-red-500/30");
    expect(lookupCode(REFUND_STATUS_ICONS, "FAILED")).toBe(REFUND_STATUS_ICONS.CANCELLED);
  });

  it.each<[string, unknown]>([
    ["an unknown code", "LOST_IN_SPACE"],
    ["a code in the wrong case", "requested"],
    ["a name only the prototype knows", "toString"],
    ["the prototype itself", "__proto__"],
    ["an empty code", ""],
    ["a missing code", undefined],
    ["null", null],
    ["a number", 1],
  ])("yields nothing for %s", (_case, code) => {
    const tables: ReadonlyArray<Readonly<Record<string, unknown>>> = [
      RETURN_STATUS_LABELS, RETURN_STATUS_STYLES, RMA_STATUS_STYLES, RMA_STATUS_ICONS, REFUND_STATUS_ICONS, GRADE_LABELS,
    ];
    for (const table of tables) {
      expect(lookupCode(table, code)).toBeUndefined();
    }
  });
});

describe("table order", () => {
  it("lists the return statuses, reasons and grades in the order the views show them", () => {
    expect(tableCodes(RETURN_STATUS_LABELS)).toEqual([
      "REQUESTED", "RMA_ISSUED", "IN_TRANSIT", "RECEIVED", "INSPECTING",
      "APPROVED", "DENIED", "REFUNDED", "RESTOCKED", "DISPOSED",
    ]);
    expect(tableEntries(RETURN_REASON_LABELS)[0]).toEqual(["DEFECTIVE", "Defective"]);
    expect(tableCodes(RETURN_REASON_LABELS).at(-1)).toBe("OTHER");
    expect(tableCodes(GRADE_LABELS)).toEqual(["A", "B", "C", "D", "F"]);
  });

  it("offers every refund type but NONE for approval, full refund first", () => {
    const offered = tableEntries(REFUND_TYPE_LABELS).filter(([code]) => code !== "NONE").map(([, label]) => label);
    expect(offered).toEqual(["Full Refund", "Partial Refund", "Store Credit", "Replacement"]);
  });

  it("starts the refund methods with the empty choice", () => {
    expect(REFUND_METHOD_OPTIONS.map((option) => option.value)).toEqual([
      "", "Original Payment", "PayPal", "Credit Card", "Bank Transfer", "Store Credit", "Check",
    ]);
    expect(REFUND_METHOD_OPTIONS[0].label).toBe("Select method...");
  });
});

describe("status badge styles", () => {
  const families: Array<[string, Readonly<Record<string, string>>, Record<string, string>]> = [
    ["return", RETURN_STATUS_STYLES, {
      REQUESTED: "yellow", RMA_ISSUED: "blue", IN_TRANSIT: "purple", RECEIVED: "cyan", INSPECTING: "orange",
      APPROVED: "green", DENIED: "red", REFUNDED: "emerald", RESTOCKED: "teal", DISPOSED: "gray",
    }],
    ["RMA", RMA_STATUS_STYLES, { ACTIVE: "green", USED: "blue", EXPIRED: "red", CANCELLED: "gray" }],
    ["refund", REFUND_STATUS_STYLES, { PENDING: "yellow", APPROVED: "blue", PROCESSED: "green", FAILED: "red", CANCELLED: "gray" }],
  ];

  it.each(families)("give each %s status background, text and border of its colour family, in that order", (_kind, styles, expected) => {
    expect(Object.keys(styles)).toEqual(Object.keys(expected));
    for (const [code, family] of Object.entries(expected)) {
      expect(styles[code]).toBe(`bg-${family}-500/20 text-${family}-400 border-${family}-500/30`);
      expect(badgeTextColor(styles[code])).toBe(`text-${family}-400`);
    }
  });

  it("has no icon colour for a status without a style", () => {
    expect(badgeTextColor(lookupCode(RMA_STATUS_STYLES, "ARCHIVED"))).toBeUndefined();
  });

  it("draws only grade C's letter in black", () => {
    const black = tableCodes(GRADE_BADGE_STYLES).filter((grade) => GRADE_BADGE_STYLES[grade].includes("text-black"));
    expect(black).toEqual(["C"]);
  });
});
