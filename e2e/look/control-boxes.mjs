// Form controls read off a screenshot: the colour a control's box is drawn in, the colour of its
// text, and the contrast between the two, measured on the pixels rather than taken from the
// style sheet, because the engine may draw a control in its own colours whatever the page asks.
import { PNG } from "pngjs";

/** Relative luminance of an sRGB colour (0 black … 1 white). */
export function luminance([r, g, b]) {
  const linear = (channel) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** The contrast ratio of two colours (1 … 21), as readability guidelines define it. */
export function contrastRatio(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

/** The largest difference in one channel between two colours (0 … 255). */
export const colourDistance = (a, b) => Math.max(...a.map((channel, i) => Math.abs(channel - b[i])));

export const hex = (colour) => `#${colour.map((c) => c.toString(16).padStart(2, "0")).join("")}`;

// Rounded corners and the border's antialiasing stay out of the box's own colour.
const CORNER_INSET = 3;
// The arrow of a selection list and the steppers of a number field sit at the right of the
// text; they are the engine's glyphs, not the control's text.
const GLYPH_ROOM = 28;
// What counts as a light pixel (relative luminance): #bcbcbc and above.
const LIGHT = 0.5;
// The text colour is the one at least this many pixels reach: a stray pixel is not text.
const TEXT_PIXELS = 8;

function pixelsIn(picture, { left, top, right, bottom }) {
  const pixels = [];
  for (let y = Math.max(0, Math.ceil(top)); y < Math.min(picture.height, Math.floor(bottom)); y += 1) {
    for (let x = Math.max(0, Math.ceil(left)); x < Math.min(picture.width, Math.floor(right)); x += 1) {
      const at = (y * picture.width + x) * 4;
      pixels.push([picture.data[at], picture.data[at + 1], picture.data[at + 2]]);
    }
  }
  return pixels;
}

function mostCommon(pixels) {
  const counts = new Map();
  for (const pixel of pixels) {
    const key = pixel.join(",");
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const [key] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0];
  return key.split(",").map(Number);
}

/**
 * Reads one control off a decoded screenshot. `control` is what the page reported (see
 * CONTROLS_SCRIPT): its box, border and inner space in CSS pixels, its kind and whether it
 * shows text. Returns { background, glyphLight, text, contrast }: glyphLight is the share of
 * light pixels where the engine draws a list's arrow or a number field's steppers (null for
 * other controls); text and contrast are null for a control without text (a check box).
 */
export function readControl(picture, control, scale = 1) {
  const { box, border, padding, kind, hasText } = control;
  const edge = (side) => border[side] + CORNER_INSET;
  const inner = {
    left: (box.x + edge("left")) * scale,
    top: (box.y + edge("top")) * scale,
    right: (box.x + box.width - edge("right")) * scale,
    bottom: (box.y + box.height - edge("bottom")) * scale,
  };
  const background = mostCommon(pixelsIn(picture, inner));
  const glyphs = kind === "select" || kind === "number" ? GLYPH_ROOM : 0;
  const content = {
    left: (box.x + border.left + padding.left) * scale,
    top: (box.y + border.top + padding.top) * scale,
    right: (box.x + box.width - border.right - padding.right) * scale,
    bottom: (box.y + box.height - border.bottom - padding.bottom) * scale,
  };
  // An arrow or stepper is a thin light glyph on the box; drawn as a light box of its own, it
  // fills its room.
  const glyphPixels = pixelsIn(picture, { ...content, left: content.right - glyphs * scale });
  const glyphLight = glyphs ? glyphPixels.filter((pixel) => luminance(pixel) > LIGHT).length / glyphPixels.length : null;
  if (!hasText) return { background, glyphLight, text: null, contrast: null };
  const textArea = { ...content, right: content.right - glyphs * scale };
  const ranked = pixelsIn(picture, textArea)
    .map((pixel) => ({ pixel, contrast: contrastRatio(pixel, background) }))
    .sort((a, b) => b.contrast - a.contrast);
  const text = ranked[Math.min(TEXT_PIXELS, ranked.length) - 1];
  return { background, glyphLight, text: text.pixel, contrast: text.contrast };
}

export const decodePng = (buffer) => PNG.sync.read(buffer);

/**
 * A page script (a function body) that lists the form controls inside the element matching
 * its first argument, in document order, with what readControl needs and whether the control
 * lies wholly in view (inside the window and every clipping box around it).
 */
export const CONTROLS_SCRIPT = `
  const scope = document.querySelector(arguments[0]);
  const controls = [...scope.querySelectorAll("select, textarea, input:not([type=hidden])")];
  const px = (value) => Number.parseFloat(value) || 0;
  const sides = (style, what) => ({
    left: px(style[what + "Left" + (what === "border" ? "Width" : "")]),
    top: px(style[what + "Top" + (what === "border" ? "Width" : "")]),
    right: px(style[what + "Right" + (what === "border" ? "Width" : "")]),
    bottom: px(style[what + "Bottom" + (what === "border" ? "Width" : "")]),
  });
  const inView = (element, rect) => {
    let clip = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    for (let up = element.parentElement; up; up = up.parentElement) {
      if (getComputedStyle(up).overflowY === "visible") continue;
      const r = up.getBoundingClientRect();
      clip = {
        left: Math.max(clip.left, r.left), top: Math.max(clip.top, r.top),
        right: Math.min(clip.right, r.right), bottom: Math.min(clip.bottom, r.bottom),
      };
    }
    return rect.left >= clip.left && rect.top >= clip.top && rect.right <= clip.right && rect.bottom <= clip.bottom;
  };
  return controls.map((element, index) => {
    const style = getComputedStyle(element);
    const rect = element.getBoundingClientRect();
    const type = element.tagName === "INPUT" ? element.type : element.tagName.toLowerCase();
    const text = element.tagName === "SELECT" ? element.selectedOptions[0]?.textContent ?? "" : element.value;
    return {
      index,
      kind: type,
      name: element.labels?.[0]?.textContent?.trim() || type,
      hasText: type !== "checkbox" && text.trim() !== "",
      box: { x: rect.left, y: rect.top, width: rect.width, height: rect.height },
      border: sides(style, "border"),
      padding: sides(style, "padding"),
      inView: inView(element, rect),
      scale: devicePixelRatio,
    };
  });
`;

/**
 * A page script that gives every empty text control of the scope a sample entry, as typed,
 * so that each control has text to read; controls with a value keep it.
 */
export const FILL_SCRIPT = `
  const samples = { number: "12.50", email: "desk@example.com", textarea: "Sealed box, label intact" };
  const scope = document.querySelector(arguments[0]);
  for (const element of scope.querySelectorAll("textarea, input")) {
    const kind = element.tagName === "TEXTAREA" ? "textarea" : element.type;
    if (kind === "checkbox" || kind === "hidden" || element.value !== "") continue;
    const prototype = element.tagName === "TEXTAREA" ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(prototype, "value").set.call(element, samples[kind] ?? "Dana Whitfield");
    element.dispatchEvent(new Event("input", { bubbles: true }));
  }
  document.activeElement?.blur();
  return null;
`;

/** A page script that scrolls the control of that index inside the scope into view, at once. */
export const SCROLL_TO_SCRIPT = `
  const scope = document.querySelector(arguments[0]);
  const controls = [...scope.querySelectorAll("select, textarea, input:not([type=hidden])")];
  controls[arguments[1]].scrollIntoView({ block: "center", behavior: "instant" });
  return null;
`;
