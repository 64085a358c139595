import type { InspectionCreateRequest, QuickInspectionRequest, ReturnRecord } from "../../model";

/**
 * Everything the inspect form holds: the fields of a detailed inspection, the optional texts
 * as (possibly empty) entries. Both modes share it, so switching mode loses nothing.
 */
export type InspectionEntries = Required<Omit<InspectionCreateRequest, "returnId">>;

export const INITIAL_INSPECTION_ENTRIES: InspectionEntries = {
  inspectedBy: "",
  grade: "B",
  isFunctional: true,
  hasOriginalPackaging: false,
  hasAllAccessories: false,
  hasPhysicalDamage: false,
  damageDescription: "",
  recommendedDisposition: "RESTOCK",
  notes: "",
};

// Texts go out as typed; an empty optional text is left out rather than sent empty.

/** A quick inspection carries only who, which grade and the notes; the service fills in the rest. */
export function quickInspectionRequest(target: ReturnRecord, entries: InspectionEntries): QuickInspectionRequest {
  return {
    returnId: target.id,
    inspectedBy: entries.inspectedBy,
    grade: entries.grade,
    ...(entries.notes !== "" && { notes: entries.notes }),
  };
}

/**
 * A detailed inspection carries every check. The damage description goes out whenever it
 * holds text, also when the damage box was unticked after typing it: unticking only hides
 * the field.
 */
export function detailedInspectionRequest(target: ReturnRecord, entries: InspectionEntries): InspectionCreateRequest {
  return {
    returnId: target.id,
    inspectedBy: entries.inspectedBy,
    grade: entries.grade,
    isFunctional: entries.isFunctional,
    hasOriginalPackaging: entries.hasOriginalPackaging,
    hasAllAccessories: entries.hasAllAccessories,
    hasPhysicalDamage: entries.hasPhysicalDamage,
    ...(entries.damageDescription !== "" && { damageDescription: entries.damageDescription }),
    recommendedDisposition: entries.recommendedDisposition,
    ...(entries.notes !== "" && { notes: entries.notes }),
  };
}
