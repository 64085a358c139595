import { describe, expect, it } from "vitest";
import type { RmaRecord } from "../../model";
import { filterRmas } from "./rma-filter";
import { RmaSearch } from "./rma-search";

const STATUSES = ["ACTIVE", "USED", "EXPIRED", "CANCELLED"];

/** RMAs whose numbers and tracking numbers share prefixes in many ways, some without tracking. */
function rmasOf(count: number, firstId = 1): RmaRecord[] {
  return Array.from({ length: count }, (_, i) => {
    const id = firstId + i;
    return {
      id,
      rmaNumber: `${id % 3 === 0 ? "rma" : "RMA"}-${2020 + (id % 7)}-${String(id * 37).padStart(6, "0")}`,
      status: STATUSES[id % 5] ?? "SUSPENDED",
      returnTrackingNumber: id % 4 === 0 ? null : `1Z${(id * 7919) % 100000}`,
    } as unknown as RmaRecord;
  });
}

type Step = [text: string, tab?: string];

// Each sequence is run keystroke by keystroke; every answer must be what a whole pass finds.
const SEQUENCES: Array<[string, Step[]]> = [
  ["narrowing letter by letter", [["r"], ["rm"], ["rma"], ["rma-"], ["rma-2"], ["rma-202"], ["rma-2023"]]],
  ["widening by backspace", [["rma-2023"], ["rma-202"], ["rma-20"], ["rma-2"], ["rma"], [""]]],
  ["typing on after a backspace", [["1z1"], ["1z"], ["1z12"], ["1z123"], ["1z12"], ["1z1"]]],
  ["a text that no longer holds the last one", [["2021"], ["2022"], ["20"], ["0"], ["1z"]]],
  ["tabs with the search", [["rma", "ACTIVE"], ["rma-2", "ACTIVE"], ["rma-2", ""], ["rma-20", "USED"], ["rma-20", ""]]],
  ["upper case typed in", [["R"], ["RM"], ["rMa-2"], ["RMA-20"]]],
  ["a text nothing holds, then back", [["1z9"], ["1z9x"], ["1z9"], ["1z"]]],
  ["the same text again", [["rma"], ["rma"], ["rma"]]],
];

const ids = (list: readonly RmaRecord[]) => list.map((rma) => rma.id);

describe("RmaSearch", () => {
  it.each(SEQUENCES)("finds what a whole pass finds: %s", (_name, steps) => {
    const rmas = rmasOf(600);
    const search = new RmaSearch();
    for (const [text, tab = ""] of steps) {
      expect(ids(search.find(rmas, 1, text, tab)), `${text} / ${tab}`).toEqual(ids(filterRmas(rmas, text, tab)));
    }
  });

  it.each(SEQUENCES)("finds what a whole pass finds while the list arrives: %s", (_name, steps) => {
    const whole = rmasOf(900);
    const rmas: RmaRecord[] = [];
    const search = new RmaSearch();
    let version = 0;
    steps.forEach(([text, tab = ""], step) => {
      // Records arrive between keystrokes, and sometimes a drawing comes with none.
      if (step % 3 !== 2) rmas.push(...whole.slice(rmas.length, rmas.length + 150));
      version += 1;
      expect(ids(search.find(rmas, version, text, tab)), `${text} / ${tab} at ${rmas.length}`).toEqual(
        ids(filterRmas(rmas, text, tab)),
      );
    });
  });

  it("hands back the very array when a keystroke finds the same records, a new one when they differ", () => {
    const rmas = rmasOf(300);
    const search = new RmaSearch();
    const everyNumber = search.find(rmas, 1, "r", "");
    expect(everyNumber).toHaveLength(300);
    expect(search.find(rmas, 1, "rm", "")).toBe(everyNumber);
    expect(search.find(rmas, 1, "rma-", "")).toBe(everyNumber);
    const fewer = search.find(rmas, 1, "rma-2021", "");
    expect(fewer).not.toBe(everyNumber);
    expect(ids(fewer)).toEqual(ids(filterRmas(rmas, "rma-2021", "")));
    // Back to where every record is found: the array of that answer again.
    expect(search.find(rmas, 1, "rma-", "")).toBe(everyNumber);
  });

  it("takes a new list as new: nothing of the old list's answers is found in it", () => {
    const search = new RmaSearch();
    const first = rmasOf(200);
    search.find(first, 1, "rma", "");
    const second = rmasOf(200, 1000);
    expect(ids(search.find(second, 2, "rma", ""))).toEqual(ids(filterRmas(second, "rma", "")));
    expect(ids(search.find(second, 2, "rma-2", ""))).toEqual(ids(filterRmas(second, "rma-2", "")));
  });

  it("matches a text holding the separator of the haystacks only within one number", () => {
    const rmas = [
      { id: 1, rmaNumber: "RMA-1", status: "ACTIVE", returnTrackingNumber: "TRK" },
      { id: 2, rmaNumber: "RMA-2\u0000TRK", status: "ACTIVE", returnTrackingNumber: null },
    ] as unknown as RmaRecord[];
    expect(ids(new RmaSearch().find(rmas, 1, "1\u0000trk", ""))).toEqual([]);
    expect(ids(new RmaSearch().find(rmas, 1, "2\u0000trk", ""))).toEqual([2]);
    expect(ids(filterRmas(rmas, "1\u0000trk", ""))).toEqual([]);
  });
});
