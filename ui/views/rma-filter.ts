import type { RmaRecord } from "../model";
import { matchesSearch } from "./shared/search-match";

export const RMA_COUNTED_STATUSES = ["ACTIVE", "USED", "EXPIRED", "CANCELLED"] as const;

/** The RMAs that pass the search (RMA or tracking number) and the status tab, in fetched order. */
export function filterRmas(rmas: readonly RmaRecord[], searchText: string, statusTab: string): RmaRecord[] {
  return rmas.filter(
    (rma) =>
      matchesSearch(searchText, [rma.rmaNumber, rma.returnTrackingNumber]) &&
      (statusTab === "" || rma.status === statusTab),
  );
}

/** How many of all fetched RMAs carry each status; tabs and search never change these. */
export function countRmasByStatus(rmas: readonly RmaRecord[]): Record<(typeof RMA_COUNTED_STATUSES)[number], number> {
  const counts = { ACTIVE: 0, USED: 0, EXPIRED: 0, CANCELLED: 0 };
  for (const rma of rmas) {
    if (Object.hasOwn(counts, rma.status)) counts[rma.status] += 1;
  }
  return counts;
}
