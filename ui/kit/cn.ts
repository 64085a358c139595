import { clsx, type ClassValue } from "clsx";
import { extendTailwindMerge } from "tailwind-merge";

// The merger knows the toolkit's stock scales; it must also know ours, or it would read
// `shadow-input` as a shadow colour and let it stand beside `shadow-lg`, and could not tell a
// theme colour such as `text-text-muted` from a text size.
const THEME_COLORS = [
  "bg-primary",
  "bg-secondary",
  "bg-tertiary",
  "bg-card",
  "text-primary",
  "text-secondary",
  "text-muted",
  "border",
  "border-hover",
  "bm-yellow",
  "bm-yellow-hover",
  "bm-black",
  "success",
  "warning",
  "error",
  "info",
  "grade-a",
  "grade-b",
  "grade-c",
  "grade-d",
  "grade-f",
];

const mergeClasses = extendTailwindMerge({
  extend: {
    theme: {
      color: THEME_COLORS,
      shadow: ["input"],
      animate: ["beam-travel"],
    },
  },
});

/**
 * Joins class names (texts, lists, condition maps; false and empty parts skipped) and lets the
 * later of two classes that set the same style under the same variants win.
 */
export function cn(...parts: ClassValue[]): string {
  return mergeClasses(clsx(parts));
}
