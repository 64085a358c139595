import type { RmaRecord } from "../../model";

export const RMA_COUNTED_STATUSES = ["ACTIVE", "USED", "EXPIRED", "CANCELLED"] as const;

// The searched texts of each fetched list in lower case, made once per record: a keystroke over
// a year's RMAs would otherwise lower-case two hundred thousand texts again. A list that is
// still arriving grows in place; the texts of the records that came since are added on.
const LOWERCASE_TEXTS = new WeakMap<readonly RmaRecord[], Array<readonly [string, string]>>();

function lowercaseTextsOf(rmas: readonly RmaRecord[]) {
  let texts = LOWERCASE_TEXTS.get(rmas);
  if (!texts) {
    texts = [];
    LOWERCASE_TEXTS.set(rmas, texts);
  }
  for (let index = texts.length; index < rmas.length; index += 1) {
    const rma = rmas[index];
    texts.push([(rma.rmaNumber ?? "").toLowerCase(), (rma.returnTrackingNumber ?? "").toLowerCase()]);
  }
  return texts;
}

/** The RMAs that pass the search (RMA or tracking number) and the status tab, in fetched order. */
export function filterRmas(rmas: readonly RmaRecord[], searchText: string, statusTab: string): RmaRecord[] {
  const byTab = (rma: RmaRecord) => statusTab === "" || rma.status === statusTab;
  if (searchText === "") return rmas.filter(byTab);
  const needle = searchText.toLowerCase();
  const texts = lowercaseTextsOf(rmas);
  return rmas.filter(
    (rma, index) => byTab(rma) && (texts[index][0].includes(needle) || texts[index][1].includes(needle)),
  );
}

export type RmaStatusCounts = Record<(typeof RMA_COUNTED_STATUSES)[number], number>;

/** How many of all fetched RMAs carry each status; tabs and search never change these. */
export function countRmasByStatus(rmas: readonly RmaRecord[]): RmaStatusCounts {
  const counts = { ACTIVE: 0, USED: 0, EXPIRED: 0, CANCELLED: 0 };
  for (const rma of rmas) {
    if (Object.hasOwn(counts, rma.status)) counts[rma.status] += 1;
  }
  return counts;
}
