// The reading of controls off pictures, on drawn fixtures: a light box under white text (what
// the desktop window drew), the dark box the look asks for, and glyphs beside the text.
import assert from "node:assert/strict";
import { test } from "node:test";
import { PNG } from "pngjs";
import { contrastRatio, readControl } from "./control-boxes.mjs";
import { compareControls } from "./form-controls.mjs";

const WHITE = [255, 255, 255];
const BLACK = [0, 0, 0];

/** A 200×40 picture of one bordered control, with "text" strokes and, at its right, an arrow. */
function drawControl({ box, text, arrow = null }) {
  const picture = new PNG({ width: 200, height: 40 });
  const paint = (x, y, [r, g, b]) => picture.data.set([r, g, b, 255], (y * 200 + x) * 4);
  for (let y = 0; y < 40; y += 1) for (let x = 0; x < 200; x += 1) paint(x, y, box);
  for (let x = 0; x < 200; x += 1) [paint(x, 0, [42, 42, 42]), paint(x, 39, [42, 42, 42])];
  // Glyph stems in the text area (12 px in, 8 px down), and the arrow past the text.
  for (let stem = 0; stem < 6; stem += 1) for (let y = 14; y < 26; y += 1) paint(16 + stem * 6, y, text);
  if (arrow) for (let x = 180; x < 190; x += 1) paint(x, 20, arrow);
  return picture;
}

const SELECT = {
  kind: "select",
  name: "Reason",
  hasText: true,
  box: { x: 0, y: 0, width: 200, height: 40 },
  border: { left: 1, top: 1, right: 1, bottom: 1 },
  padding: { left: 12, top: 8, right: 12, bottom: 8 },
};

test("a control's box colour and its text's contrast are read off the pixels; the engine's arrow is not text", () => {
  const cases = [
    { what: "white on the light system box", box: [244, 244, 244], arrow: BLACK, contrast: 1.1 },
    { what: "white on bg-tertiary", box: [26, 26, 26], arrow: null, contrast: 17.4 },
  ];
  for (const { what, box, arrow, contrast } of cases) {
    const read = readControl(drawControl({ box, text: WHITE, arrow }), SELECT);
    assert.deepEqual(read.background, box, what);
    assert.deepEqual(read.text, WHITE, what);
    assert.equal(read.contrast.toFixed(1), contrast.toFixed(1), what);
  }
});

test("a stepper drawn as a light box of its own fills its room with light pixels; a thin light arrow does not", () => {
  const number = { ...SELECT, kind: "number" };
  const lightStepper = drawControl({ box: [10, 10, 10], text: WHITE });
  for (let y = 12; y < 26; y += 1) for (let x = 170; x < 184; x += 1) lightStepper.data.set([244, 244, 244, 255], (y * 200 + x) * 4);
  const thinArrow = drawControl({ box: [10, 10, 10], text: WHITE, arrow: WHITE });
  assert.ok(readControl(lightStepper, number).glyphLight > 0.2);
  assert.ok(readControl(thinArrow, number).glyphLight < 0.05);
  const read = (picture) => [{ ...number, ...readControl(picture, number) }];
  assert.match(compareControls(read(lightStepper), read(thinArrow)).join("\n"), /arrow's or steppers' room drawn light/);
  assert.deepEqual(compareControls(read(thinArrow), read(thinArrow)), []);
});

test("a check box has a box colour and no text; each engine's own dark box passes, a light one does not", () => {
  const checkbox = { ...SELECT, kind: "checkbox", hasText: false };
  const read = (box) => ({ ...checkbox, ...readControl(drawControl({ box, text: box }), checkbox) });
  assert.deepEqual(read([13, 13, 13]), { ...checkbox, background: [13, 13, 13], glyphLight: null, text: null, contrast: null });
  assert.deepEqual(compareControls([read([13, 13, 13])], [read([59, 59, 59])]), []);
  assert.match(compareControls([read([255, 255, 255])], [read([59, 59, 59])]).join("\n"), /box drawn #ffffff, Chromium #3b3b3b/);
});

test("the comparison finds the light box and its unreadable text, and lets a matching control pass", () => {
  const read = (box) => ({ ...SELECT, ...readControl(drawControl({ box, text: WHITE }), SELECT) });
  const browser = [read([26, 26, 26])];
  assert.deepEqual(compareControls([read([26, 26, 26])], browser), []);
  // A box a few steps off in grey still passes; a light one fails on both counts.
  assert.deepEqual(compareControls([read([30, 30, 30])], browser), []);
  const faults = compareControls([read([244, 244, 244])], browser);
  assert.equal(faults.length, 3, faults.join("\n"));
  assert.match(faults[0], /box drawn #f4f4f4, Chromium #1a1a1a/);
  assert.match(faults[1], /100 % of the arrow's or steppers' room drawn light, Chromium 0 %/);
  assert.match(faults[2], /at 1\.10:1, under 4\.5:1/);
  // A mid grey box keeps white text readable, but is not the theme's colour.
  assert.ok(contrastRatio(WHITE, [58, 58, 58]) > 4.5);
  assert.match(compareControls([read([58, 58, 58])], browser).join("\n"), /box drawn #3a3a3a/);
});
