import { clsx, type ClassValue } from "clsx";
import { createTailwindMerge, validators } from "tailwind-merge";

const { isAny, isArbitraryValue, isArbitraryVariable, isFraction, isInteger, isNumber, isTshirtSize } = validators;

// The merger's stock configuration describes every utility of the toolkit and makes up most
// of its bytes; the interface uses a few dozen kinds. This one names only those kinds, with the
// stock rules for each (which values belong to it, which kinds a class overrides), so that for
// the classes of the interface the results are the stock merger's, extended by our theme
// (cn.test.ts compares the two over every class in the sources). A kind missing here only
// means two of its classes are both kept, never that an unrelated class is dropped.

// Our colour scale and text sizes: a theme colour such as `text-text-muted` must not be read as
// a text size, and `shadow-input` is a shadow, not a shadow colour.
const SHADOWS = [isTshirtSize, "input"];

const spacing = () => ["px", isNumber, isArbitraryVariable, isArbitraryValue];
const inset = () => [isFraction, "full", "auto", ...spacing()];
const sizing = () => [isFraction, "auto", "full", "dvw", "dvh", "lvw", "lvh", "svw", "svh", "min", "max", "fit", ...spacing()];
const color = () => [isAny];
const borderWidth = () => ["", isNumber, isArbitraryValue];

const mergeClasses = createTailwindMerge(() => ({
  cacheSize: 500,
  theme: {},
  classGroups: {
    aspect: [{ aspect: ["auto", "square", "video", isFraction, isArbitraryValue] }],
    display: ["block", "inline-block", "inline", "flex", "inline-flex", "table", "grid", "inline-grid", "contents", "list-item", "hidden", "flow-root"],
    "box-decoration": [{ "box-decoration": ["slice", "clone"] }],
    box: [{ box: ["border", "content"] }],
    "object-fit": [{ object: ["contain", "cover", "fill", "none", "scale-down"] }],
    overflow: [{ overflow: ["auto", "hidden", "clip", "visible", "scroll"] }],
    "overflow-x": [{ "overflow-x": ["auto", "hidden", "clip", "visible", "scroll"] }],
    "overflow-y": [{ "overflow-y": ["auto", "hidden", "clip", "visible", "scroll"] }],
    position: ["static", "fixed", "absolute", "relative", "sticky"],
    visibility: ["visible", "invisible", "collapse"],
    inset: [{ inset: inset() }],
    "inset-x": [{ "inset-x": inset() }],
    "inset-y": [{ "inset-y": inset() }],
    top: [{ top: inset() }],
    right: [{ right: inset() }],
    bottom: [{ bottom: inset() }],
    left: [{ left: inset() }],
    z: [{ z: [isInteger, "auto", isArbitraryValue] }],
    flex: [{ flex: [isNumber, isFraction, "auto", "initial", "none", isArbitraryValue] }],
    "flex-direction": [{ flex: ["row", "row-reverse", "col", "col-reverse"] }],
    "flex-wrap": [{ flex: ["nowrap", "wrap", "wrap-reverse"] }],
    grow: [{ grow: ["", isNumber, isArbitraryValue] }],
    shrink: [{ shrink: ["", isNumber, isArbitraryValue] }],
    "grid-cols": [{ "grid-cols": [isInteger, "none", "subgrid", isArbitraryValue] }],
    "col-start-end": [{ col: ["auto", { span: ["full", isInteger, isArbitraryValue] }, isInteger, isArbitraryValue] }],
    "grid-rows": [{ "grid-rows": [isInteger, "none", "subgrid", isArbitraryValue] }],
    "row-start-end": [{ row: ["auto", { span: ["full", isInteger, isArbitraryValue] }, isInteger, isArbitraryValue] }],
    "auto-rows": [{ "auto-rows": ["auto", "min", "max", "fr", isNumber, isArbitraryValue] }],
    gap: [{ gap: spacing() }],
    "gap-x": [{ "gap-x": spacing() }],
    "gap-y": [{ "gap-y": spacing() }],
    "justify-content": [{ justify: ["start", "end", "center", "between", "around", "evenly", "stretch", "baseline", "normal"] }],
    "align-items": [{ items: ["start", "end", "center", "stretch", "baseline"] }],
    p: [{ p: spacing() }],
    px: [{ px: spacing() }],
    py: [{ py: spacing() }],
    pt: [{ pt: spacing() }],
    pr: [{ pr: spacing() }],
    pb: [{ pb: spacing() }],
    pl: [{ pl: spacing() }],
    m: [{ m: ["auto", ...spacing()] }],
    mx: [{ mx: ["auto", ...spacing()] }],
    my: [{ my: ["auto", ...spacing()] }],
    mt: [{ mt: ["auto", ...spacing()] }],
    mr: [{ mr: ["auto", ...spacing()] }],
    mb: [{ mb: ["auto", ...spacing()] }],
    ml: [{ ml: ["auto", ...spacing()] }],
    "space-x": [{ "space-x": spacing() }],
    "space-y": [{ "space-y": spacing() }],
    size: [{ size: sizing() }],
    w: [{ w: ["screen", ...sizing()] }],
    "min-w": [{ "min-w": ["screen", "none", ...sizing()] }],
    "max-w": [{ "max-w": ["screen", "none", "prose", isTshirtSize, ...sizing()] }],
    h: [{ h: ["screen", "lh", ...sizing()] }],
    "min-h": [{ "min-h": ["screen", "lh", "none", ...sizing()] }],
    "max-h": [{ "max-h": ["screen", "lh", ...sizing()] }],
    "font-size": [{ text: ["base", isTshirtSize] }],
    "font-weight": [{ font: ["thin", "extralight", "light", "normal", "medium", "semibold", "bold", "extrabold", "black"] }],
    "font-family": [{ font: [isAny] }],
    tracking: [{ tracking: ["tighter", "tight", "normal", "wide", "wider", "widest", isArbitraryValue] }],
    leading: [{ leading: ["none", "tight", "snug", "normal", "relaxed", "loose", ...spacing()] }],
    "placeholder-color": [{ placeholder: color() }],
    "text-alignment": [{ text: ["left", "center", "right", "justify", "start", "end"] }],
    "text-color": [{ text: color() }],
    "text-overflow": ["text-ellipsis", "text-clip"],
    truncate: ["truncate"],
    whitespace: [{ whitespace: ["normal", "nowrap", "pre", "pre-line", "pre-wrap", "break-spaces"] }],
    break: [{ break: ["normal", "words", "all", "keep"] }],
    "bg-color": [{ bg: color() }],
    rounded: [{ rounded: ["", "none", "full", isTshirtSize, isArbitraryValue] }],
    "border-w": [{ border: borderWidth() }],
    "border-w-t": [{ "border-t": borderWidth() }],
    "border-w-r": [{ "border-r": borderWidth() }],
    "border-w-b": [{ "border-b": borderWidth() }],
    "border-w-l": [{ "border-l": borderWidth() }],
    "border-style": [{ border: ["solid", "dashed", "dotted", "double", "hidden", "none"] }],
    "border-color": [{ border: color() }],
    "border-color-t": [{ "border-t": color() }],
    "border-color-r": [{ "border-r": color() }],
    "border-color-b": [{ "border-b": color() }],
    "border-color-l": [{ "border-l": color() }],
    "outline-style": [{ outline: ["solid", "dashed", "dotted", "double", "none", "hidden"] }],
    "outline-color": [{ outline: color() }],
    shadow: [{ shadow: ["", "none", ...SHADOWS, isArbitraryValue] }],
    "shadow-color": [{ shadow: color() }],
    "ring-w": [{ ring: borderWidth() }],
    "ring-color": [{ ring: color() }],
    "ring-offset-w": [{ "ring-offset": [isNumber, isArbitraryValue] }],
    "ring-offset-color": [{ "ring-offset": color() }],
    opacity: [{ opacity: [isNumber, isArbitraryValue] }],
    "backdrop-blur": [{ "backdrop-blur": ["", "none", isTshirtSize, isArbitraryValue] }],
    transition: [{ transition: ["", "all", "colors", "opacity", "shadow", "transform", "none", isArbitraryValue] }],
    duration: [{ duration: [isNumber, "initial", isArbitraryValue] }],
    ease: [{ ease: ["linear", "initial", "in", "out", "in-out", isArbitraryValue] }],
    animate: [{ animate: ["none", "spin", "ping", "pulse", "bounce", "beam-travel", isArbitraryValue] }],
    transform: [{ transform: ["", "none", "gpu", "cpu", isArbitraryValue] }],
    "transform-style": [{ transform: ["3d", "flat"] }],
    "translate-x": [{ "translate-x": [isFraction, "full", ...spacing()] }],
    "translate-y": [{ "translate-y": [isFraction, "full", ...spacing()] }],
    cursor: [{ cursor: [isAny] }],
    "pointer-events": [{ "pointer-events": ["auto", "none"] }],
    resize: [{ resize: ["none", "", "y", "x"] }],
  },
  conflictingClassGroups: {
    overflow: ["overflow-x", "overflow-y"],
    inset: ["inset-x", "inset-y", "top", "right", "bottom", "left"],
    "inset-x": ["right", "left"],
    "inset-y": ["top", "bottom"],
    flex: ["grow", "shrink"],
    gap: ["gap-x", "gap-y"],
    p: ["px", "py", "pt", "pr", "pb", "pl"],
    px: ["pr", "pl"],
    py: ["pt", "pb"],
    m: ["mx", "my", "mt", "mr", "mb", "ml"],
    mx: ["mr", "ml"],
    my: ["mt", "mb"],
    size: ["w", "h"],
    "font-size": ["leading"],
    truncate: ["text-overflow", "overflow", "overflow-x", "overflow-y", "whitespace"],
    "border-w": ["border-w-t", "border-w-r", "border-w-b", "border-w-l"],
    "border-color": ["border-color-t", "border-color-r", "border-color-b", "border-color-l"],
  },
  conflictingClassGroupModifiers: {
    "font-size": ["leading"],
  },
  orderSensitiveModifiers: ["*", "**", "after", "backdrop", "before", "details-content", "file", "first-letter", "first-line", "marker", "placeholder", "selection"],
}));

/**
 * Joins class names (texts, lists, condition maps; false and empty parts skipped) and lets the
 * later of two classes that set the same style under the same variants win.
 */
export function cn(...parts: ClassValue[]): string {
  return mergeClasses(clsx(parts));
}
