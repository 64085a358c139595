import { GRADE_LABELS, tableCodes, type InspectionRecord } from "../../model";
import { matchesSearch } from "../shared/search-match";

/** The grades in their one order, A to F; there is no grade E. */
export const GRADES = tableCodes(GRADE_LABELS);

/** The inspections that pass the search and the grade tab, in the fetched order. */
export function filterInspections(
  inspections: readonly InspectionRecord[],
  searchText: string,
  gradeTab: string,
): InspectionRecord[] {
  return inspections.filter(
    (inspection) =>
      matchesSearch(searchText, [inspection.inspectionId, inspection.rmaNumber, inspection.inspectedBy]) &&
      (gradeTab === "" || inspection.grade === gradeTab),
  );
}

/** How many of the fetched inspections carry each grade; tabs and search never change these. */
export function countByGrade(inspections: readonly InspectionRecord[]): Record<string, number> {
  const counts: Record<string, number> = Object.fromEntries(GRADES.map((grade) => [grade, 0]));
  for (const inspection of inspections) {
    if (Object.hasOwn(counts, inspection.grade)) counts[inspection.grade] += 1;
  }
  return counts;
}
