import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { extendTailwindMerge } from "tailwind-merge";
import { describe, expect, it } from "vitest";
import { cn } from "./cn";

describe("cn", () => {
  it.each([
    ["joins parts, skipping false and empty ones", ["a", false, "", null, undefined, "b"], "a b"],
    ["takes lists and condition maps", [["a", ["b"]], { c: true, d: false }], "a b c"],
    ["keeps only the later of two background colours", ["bg-bg-card p-4", "bg-bm-yellow"], "p-4 bg-bm-yellow"],
    ["keeps only the later of two theme text colours", ["text-white", "text-text-muted"], "text-text-muted"],
    ["does not let a text size knock out a theme text colour", ["text-bm-yellow", "text-xs"], "text-bm-yellow text-xs"],
    ["does not let a theme text colour knock out a text size", ["text-sm", "text-text-secondary"], "text-sm text-text-secondary"],
    ["Label: a caller colour replaces white", ["text-sm font-medium leading-none text-white", "text-text-secondary"], "text-sm font-medium leading-none text-text-secondary"],
    ["Label: a later text size removes the tight line height", ["text-sm font-medium leading-none text-white", "text-sm"], "font-medium text-white text-sm"],
    ["Modal: another maximum width replaces 512 px", ["w-full max-w-lg", "max-w-2xl"], "w-full max-w-2xl"],
    ["Input: a left inner space keeps the right one of px", ["px-3 py-2", "pl-10"], "px-3 py-2 pl-10"],
    ["a later all-sides inner space removes an earlier left one", ["pl-10", "p-4"], "p-4"],
    ["Button: layout classes keep the variant colours", ["bg-bm-yellow text-black shadow-lg shadow-bm-yellow/20", "w-full mt-4 flex-1"], "bg-bm-yellow text-black shadow-lg shadow-bm-yellow/20 w-full mt-4 flex-1"],
    ["the input shadow is a shadow, not a shadow colour", ["shadow-input", "shadow-lg"], "shadow-lg"],
    ["a shadow tint is not a shadow", ["shadow-lg", "shadow-error/20"], "shadow-lg shadow-error/20"],
    ["state prefixes keep their own slot", ["hover:bg-bg-tertiary bg-bg-card", "hover:bg-bm-yellow"], "bg-bg-card hover:bg-bm-yellow"],
    ["width prefixes keep their own slot", ["p-6 md:p-8", "p-4"], "md:p-8 p-4"],
    ["theme border colours conflict with each other, not with border width", ["border border-border", "border-bm-yellow/50"], "border border-bm-yellow/50"],
  ])("%s", (_name, parts, expected) => {
    expect(cn(...(parts as Parameters<typeof cn>))).toBe(expected);
  });
});

// The stock merger, told our theme's colour names, shadow and animation: what `cn` must agree with.
const stockMerge = extendTailwindMerge({
  extend: {
    theme: {
      color: [
        "bg-primary", "bg-secondary", "bg-tertiary", "bg-card", "text-primary", "text-secondary", "text-muted",
        "border", "border-hover", "bm-yellow", "bm-yellow-hover", "bm-black", "success", "warning", "error", "info",
        "grade-a", "grade-b", "grade-c", "grade-d", "grade-f",
      ],
      shadow: ["input"],
      animate: ["beam-travel"],
    },
  },
});

/** Every word of every quoted text in the interface's sources: all the classes it can pass to `cn`. */
function wordsOfTheSources(): string[] {
  const root = path.resolve(import.meta.dirname, "..");
  const words = new Set<string>();
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      if (entry.name === "node_modules" || entry.name.startsWith(".")) continue;
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (/\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name)) {
        for (const quoted of readFileSync(full, "utf8").matchAll(/"([^"\n]*)"|`([^`]*)`/g)) {
          for (const word of (quoted[1] ?? quoted[2]).split(/\s+/)) if (word) words.add(word);
        }
      }
    }
  };
  walk(root);
  return [...words].sort();
}

describe("cn against the stock merger", () => {
  const words = wordsOfTheSources();
  // A word the stock merger reads as a utility class collapses with itself.
  const classes = words.filter((word) => stockMerge(`${word} ${word}`) === word);

  it("finds the interface's classes", () => {
    for (const known of ["bg-bg-card", "text-text-muted", "shadow-input", "md:p-8", "truncate", "size-4"]) {
      expect(classes).toContain(known);
    }
  });

  it("merges every pair of the interface's classes as the stock merger does", () => {
    const differences: string[] = [];
    for (const first of classes) {
      for (const second of classes) {
        const pair = `${first} ${second}`;
        const ours = cn(pair);
        const stock = stockMerge(pair);
        if (ours !== stock) differences.push(`"${pair}": "${ours}", stock "${stock}"`);
      }
    }
    expect(differences).toEqual([]);
  });

  it("leaves every other word of the sources alone, as the stock merger does", () => {
    const others = words.filter((word) => !classes.includes(word));
    expect(others.filter((word) => cn(`${word} ${word}`) !== stockMerge(`${word} ${word}`))).toEqual([]);
  });
});
