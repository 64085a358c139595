import type { RmaRecord } from "../../model";
import { haystacksOf, rmaMatchFor } from "./rma-filter";

/** One answer of the search: the records found and their places in the list they came from. */
interface Found {
  rmas: readonly RmaRecord[];
  version: number;
  /** How many records of `rmas` had arrived when this was found. */
  seen: number;
  needle: string;
  tab: string;
  records: readonly RmaRecord[];
  /** The place of each record found in `rmas`; null when every record of the first `seen` was found. */
  places: Int32Array | null;
}

// Answers kept for the searches typed last, so that a backspace back to one of them finds its
// records again without a pass over the whole list. Bounded by the records they hold, against
// the length of the list, so a decade's list keeps at most a few of its own length.
const KEPT_ANSWERS = 8;
const KEPT_RECORDS_PER_LISTED = 2;

/**
 * The search and status tab of the RMAs view over a long list, answered as `filterRmas`
 * answers (the same records, in the same order) with less work per keystroke:
 *  - a text that holds the last one (a letter typed on) looks only through the records the
 *    last answer found, and through those that arrived since;
 *  - a text searched a few keystrokes before (a backspace) takes its answer again;
 *  - an answer with the very records of the last one is the last one's array, so the list
 *    below is laid out again only when what it shows has changed.
 * A list that grows as it arrives is the same array with a new `version`.
 */
export class RmaSearch {
  private kept: Found[] = [];
  private last: Found | null = null;

  find(rmas: readonly RmaRecord[], version: number, searchText: string, statusTab: string): readonly RmaRecord[] {
    const needle = searchText.toLowerCase();
    if (this.last && this.last.rmas !== rmas) this.kept = [];
    const found = this.again(rmas, version, needle, statusTab) ?? this.search(rmas, version, needle, statusTab);
    // The very records of the last answer: its array, as the list below holds it.
    const last = this.last;
    const answer = last && sameRecords(last, found) ? { ...found, records: last.records, places: last.places } : found;
    this.keep(answer);
    this.last = answer;
    return answer.records;
  }

  /** The answer kept for this very search over the list as it stands now, if any. */
  private again(rmas: readonly RmaRecord[], version: number, needle: string, tab: string): Found | null {
    return (
      this.kept.find(
        (f) => f.rmas === rmas && f.seen === rmas.length && f.version === version && f.needle === needle && f.tab === tab,
      ) ?? null
    );
  }

  private search(rmas: readonly RmaRecord[], version: number, needle: string, tab: string): Found {
    const found = { rmas, version, seen: rmas.length, needle, tab };
    // No search and no tab: the whole list, with no test per record.
    if (needle === "" && tab === "") return { ...found, records: rmas.slice(), places: null };
    const haystacks = needle === "" ? [] : haystacksOf(rmas);
    const matches = needle === "" ? null : rmaMatchFor(needle);
    // Records found by a search this one narrows, over the same list: only they can pass it.
    const wider = this.wider(rmas, needle, tab);
    const from = wider ? wider.seen : 0;
    const widerCount = wider ? (wider.places?.length ?? wider.seen) : 0;
    const records: RmaRecord[] = [];
    const places = new Int32Array(widerCount + rmas.length - from);
    const take = (index: number) => {
      const rma = rmas[index];
      if ((tab !== "" && rma.status !== tab) || (matches !== null && !matches(haystacks[index], rma))) return;
      places[records.length] = index;
      records.push(rma);
    };
    if (wider?.places) for (const place of wider.places) take(place);
    else for (let index = 0; index < widerCount; index += 1) take(index);
    for (let index = from; index < rmas.length; index += 1) take(index);
    return { ...found, records, places: places.slice(0, records.length) };
  }

  /** The latest kept answer over `rmas` whose every pass this search's passes. */
  private wider(rmas: readonly RmaRecord[], needle: string, tab: string): Found | null {
    for (let k = this.kept.length - 1; k >= 0; k -= 1) {
      const f = this.kept[k];
      if (f.rmas === rmas && (f.tab === "" || f.tab === tab) && needle.includes(f.needle)) return f;
    }
    return null;
  }

  private keep(found: Found): void {
    const kept = this.kept.filter((f) => f !== found && !(f.needle === found.needle && f.tab === found.tab));
    kept.push(found);
    let records = 0;
    const limit = Math.max(found.rmas.length * KEPT_RECORDS_PER_LISTED, found.records.length);
    // The newest first; an older answer that shares the newest's array costs nothing more.
    const arrays = new Set<readonly RmaRecord[]>();
    const bounded: Found[] = [];
    for (let k = kept.length - 1; k >= 0 && bounded.length < KEPT_ANSWERS; k -= 1) {
      const f = kept[k];
      const cost = arrays.has(f.records) ? 0 : f.records.length;
      if (records + cost > limit) continue;
      records += cost;
      arrays.add(f.records);
      bounded.unshift(f);
    }
    this.kept = bounded;
  }
}

/** Whether two answers over the same list found the same records. */
function sameRecords(a: Found, b: Found): boolean {
  if (a.rmas !== b.rmas || a.records.length !== b.records.length) return false;
  if (a.places === null && b.places === null) return true;
  for (let i = 0; i < a.records.length; i += 1) if (placeOf(a, i) !== placeOf(b, i)) return false;
  return true;
}

function placeOf(found: Found, index: number): number {
  return found.places === null ? index : found.places[index];
}
