import type { RmaRecord } from "../../model";

export const RMA_COUNTED_STATUSES = ["ACTIVE", "USED", "EXPIRED", "CANCELLED"] as const;

// Between the two searched texts of a record in its haystack: no text typed into the field can
// hold it, so no search matches across the two.
const TEXT_SEPARATOR = "\u0000";

// The searched texts of each fetched list in lower case, one haystack per record made once: a
// keystroke over a decade's RMAs would otherwise lower-case two million texts again. A list
// that is still arriving grows in place; the haystacks of the records that came since are added.
const HAYSTACKS = new WeakMap<readonly RmaRecord[], string[]>();

/** The lower-case haystack of every record of `rmas`, by its place in the list. */
export function haystacksOf(rmas: readonly RmaRecord[]): readonly string[] {
  let haystacks = HAYSTACKS.get(rmas);
  if (!haystacks) {
    haystacks = [];
    HAYSTACKS.set(rmas, haystacks);
  }
  for (let index = haystacks.length; index < rmas.length; index += 1) {
    const rma = rmas[index];
    haystacks.push(`${(rma.rmaNumber ?? "").toLowerCase()}${TEXT_SEPARATOR}${(rma.returnTrackingNumber ?? "").toLowerCase()}`);
  }
  return haystacks;
}

/**
 * Whether a record holds `needle` (already lower case) in either of its searched texts, read
 * from its haystack. A needle that holds the separator itself is looked for in the record's
 * own texts.
 */
export type RmaMatch = (haystack: string, rma: RmaRecord) => boolean;

export function rmaMatchFor(needle: string): RmaMatch {
  if (!needle.includes(TEXT_SEPARATOR)) return (haystack) => haystack.includes(needle);
  return (_haystack, rma) =>
    (rma.rmaNumber ?? "").toLowerCase().includes(needle) || (rma.returnTrackingNumber ?? "").toLowerCase().includes(needle);
}

/** The RMAs that pass the search (RMA or tracking number) and the status tab, in fetched order. */
export function filterRmas(rmas: readonly RmaRecord[], searchText: string, statusTab: string): RmaRecord[] {
  const byTab = (rma: RmaRecord) => statusTab === "" || rma.status === statusTab;
  if (searchText === "") return rmas.filter(byTab);
  const needle = searchText.toLowerCase();
  const haystacks = haystacksOf(rmas);
  const matches = rmaMatchFor(needle);
  return rmas.filter((rma, index) => byTab(rma) && matches(haystacks[index], rma));
}

export type RmaStatusCounts = Record<(typeof RMA_COUNTED_STATUSES)[number], number>;

// The counts of each fetched list so far: a list that is still arriving grows in place, and only
// the records that came since the last count are counted on.
const COUNTED = new WeakMap<readonly RmaRecord[], { counted: number; counts: RmaStatusCounts }>();

/** How many of all fetched RMAs carry each status; tabs and search never change these. */
export function countRmasByStatus(rmas: readonly RmaRecord[]): RmaStatusCounts {
  const before = COUNTED.get(rmas);
  const counts = before ? { ...before.counts } : { ACTIVE: 0, USED: 0, EXPIRED: 0, CANCELLED: 0 };
  for (let index = before?.counted ?? 0; index < rmas.length; index += 1) {
    const status = rmas[index].status;
    if (Object.hasOwn(counts, status)) counts[status as keyof RmaStatusCounts] += 1;
  }
  COUNTED.set(rmas, { counted: rmas.length, counts: { ...counts } });
  return counts;
}
