import { describe, expect, it } from "vitest";
import type { InspectionRecord } from "../../model";
import { countByGrade, filterInspections } from "./inspection-filter";

const inspections = [
  { id: 1, inspectionId: "INS-2026-000001", rmaNumber: "RMA-2026-000010", inspectedBy: "Dana Ortiz", grade: "A" },
  { id: 2, inspectionId: "INS-2026-000002", rmaNumber: "RMA-2026-000020", inspectedBy: "Lee Park", grade: "C" },
  { id: 3, inspectionId: "INS-2026-000003", rmaNumber: "RMA-2026-000030", inspectedBy: "dana wu", grade: "C" },
] as InspectionRecord[];

const ids = (list: InspectionRecord[]) => list.map((inspection) => inspection.id);

describe("filterInspections", () => {
  it.each([
    ["empty search and tab keep all, in order", "", "", [1, 2, 3]],
    ["inspector name, any case", "DANA", "", [1, 3]],
    ["inspection id", "ins-2026-000002", "", [2]],
    ["rma number part", "000030", "", [3]],
    ["untrimmed search text", " park", "", [2]],
    ["untrimmed text that matches nothing", "park ", "", []],
    ["grade tab", "", "C", [2, 3]],
    ["search and grade together", "dana", "C", [3]],
    ["grade without inspections", "", "F", []],
  ])("%s", (_case, search, grade, expected) => {
    expect(ids(filterInspections(inspections, search, grade))).toEqual(expected);
  });
});

describe("countByGrade", () => {
  it("counts every grade of the whole list, zeros included, and ignores unknown grades", () => {
    const withOdd = [...inspections, { id: 4, grade: "E" }, { id: 5, grade: "toString" }] as InspectionRecord[];
    expect(countByGrade(withOdd)).toEqual({ A: 1, B: 0, C: 2, D: 0, F: 0 });
  });
});
