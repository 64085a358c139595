// A form's controls read in one engine (the host window or Chromium), and the two readings
// held together: the box must be drawn in the same colour, and its text must be as readable.
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { PICTURE_ARTIFACTS } from "./pictures.mjs";
import {
  colourDistance,
  CONTROLS_SCRIPT,
  decodePng,
  FILL_SCRIPT,
  hex,
  readControl,
  SCROLL_TO_SCRIPT,
} from "./control-boxes.mjs";

/**
 * How far a box's colour may stray from the browser's, in one channel of 0 … 255: the theme's
 * field colours lie a few steps apart (#0a0a0a, #1a1a1a, #2a2a2a), a light box is far off.
 */
export const BOX_COLOUR_TOLERANCE = 8;
/**
 * The same for a check box, which the look leaves to the platform: engines draw their own dark
 * box (#0d0d0d here, #3b3b3b in Chromium), and only a light one where a dark one belongs is off.
 */
export const NATIVE_BOX_COLOUR_TOLERANCE = 64;
/** The least contrast of a control's text against its own box. */
export const MIN_TEXT_CONTRAST = 4.5;
/** How much more of an arrow's or stepper's room may be light than in the browser's picture. */
export const GLYPH_LIGHT_MARGIN = 0.05;
/** How much the text's contrast may differ from the browser's, as a factor either way. */
export const CONTRAST_FACTOR = 1.25;

/**
 * Reads every control of an open form: gives each empty field a sample entry, then pictures
 * the form as often as it takes to have every control wholly in view once. Resolves to the
 * controls in document order, each with what readControl found. The pictures stay beside the
 * test output as <engine>-<form>-controls-<n>.png.
 */
export async function readForm(engine, form) {
  await engine.run(FILL_SCRIPT, [form.scope]);
  await mkdir(PICTURE_ARTIFACTS, { recursive: true });
  const read = new Map();
  let scrolledTo = null;
  let pictures = 0;
  for (;;) {
    await engine.rest();
    const controls = await engine.run(CONTROLS_SCRIPT, [form.scope]);
    const left = controls.filter((control) => !read.has(control.index));
    if (left.length === 0) return controls.map((control) => read.get(control.index));
    const inView = left.filter((control) => control.inView);
    if (inView.length === 0) {
      if (scrolledTo === left[0].index) throw new Error(`${form.name}: "${left[0].name}" cannot be brought into view in ${engine.name}`);
      scrolledTo = left[0].index;
      await engine.run(SCROLL_TO_SCRIPT, [form.scope, scrolledTo]);
      continue;
    }
    const png = await engine.picture();
    pictures += 1;
    await writeFile(path.join(PICTURE_ARTIFACTS, `${engine.slug}-${form.name}-controls-${pictures}.png`), png);
    const picture = decodePng(png);
    for (const control of inView) read.set(control.index, { ...control, ...readControl(picture, control, control.scale) });
  }
}

const percent = (share) => `${(share * 100).toFixed(0)} %`;

const describe = (control) =>
  `box ${hex(control.background)}` +
  (control.glyphLight === null ? "" : `, glyph room ${percent(control.glyphLight)} light`) + (control.contrast === null ? "" : `, text ${hex(control.text)} at ${control.contrast.toFixed(2)}:1`);

/** One line per control: what each engine drew. */
export function reportControls(inHost, inBrowser) {
  return inHost.map((control, i) => `${control.name} (${control.kind}): host ${describe(control)}; Chromium ${describe(inBrowser[i])}`);
}

/** The controls the host draws otherwise than the browser, each as a line saying how. */
export function compareControls(inHost, inBrowser) {
  const names = (controls) => controls.map((control) => `${control.name} (${control.kind})`);
  if (names(inHost).join("|") !== names(inBrowser).join("|"))
    return [`the host shows ${names(inHost).join(", ")}; Chromium ${names(inBrowser).join(", ")}`];
  const faults = [];
  inHost.forEach((control, i) => {
    const expected = inBrowser[i];
    const label = `${control.name} (${control.kind})`;
    const apart = colourDistance(control.background, expected.background);
    if (apart > (control.kind === "checkbox" ? NATIVE_BOX_COLOUR_TOLERANCE : BOX_COLOUR_TOLERANCE))
      faults.push(`${label}: box drawn ${hex(control.background)}, Chromium ${hex(expected.background)} (${apart} apart)`);
    if (control.glyphLight !== null && control.glyphLight > expected.glyphLight + GLYPH_LIGHT_MARGIN)
      faults.push(
        `${label}: ${percent(control.glyphLight)} of the arrow's or steppers' room drawn light, Chromium ${percent(expected.glyphLight)}`,
      );
    if (expected.contrast === null) return;
    if (control.contrast === null || control.contrast < MIN_TEXT_CONTRAST)
      faults.push(`${label}: text ${control.text ? hex(control.text) : "missing"} on ${hex(control.background)} at ${control.contrast?.toFixed(2) ?? 0}:1, under ${MIN_TEXT_CONTRAST}:1`);
    else if (control.contrast * CONTRAST_FACTOR < expected.contrast || control.contrast > expected.contrast * CONTRAST_FACTOR)
      faults.push(`${label}: text at ${control.contrast.toFixed(2)}:1, Chromium ${expected.contrast.toFixed(2)}:1`);
  });
  return faults;
}
