// Screenshots held against committed baselines: the page at rest (every animation that ends,
// ended; every endless one stopped at one fixed moment of its cycle), compared pixel by pixel
// with a small tolerance. A failed comparison leaves the actual picture and a diff beside the
// test output; KESTRIX_UPDATE_BASELINES=1 writes the pictures as the new baselines instead.
import { existsSync } from "node:fs";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import pixelmatch from "pixelmatch";
import { PNG } from "pngjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const BASELINES = path.join(here, "baselines");
export const PICTURE_ARTIFACTS = path.resolve(here, "..", "artifacts", "look");
const UPDATE = process.env.KESTRIX_UPDATE_BASELINES === "1";

/** Where in its cycle an endless animation (a beam, a spinner) is stopped for a picture, in ms. */
export const ENDLESS_AT_MS = 2_500;

/**
 * The page script that brings every animation to rest: the finite ones to their end, the
 * endless ones paused at ENDLESS_AT_MS. A function body, so it runs under WebDriver too.
 */
export const REST_SCRIPT = `
  for (const animation of document.getAnimations()) {
    const end = animation.effect ? animation.effect.getComputedTiming().endTime : 0;
    if (end === Infinity) {
      animation.pause();
      animation.currentTime = ${ENDLESS_AT_MS};
    } else {
      animation.finish();
    }
  }
  return document.getAnimations().filter((a) => a.playState === "running").length;
`;

/** Both pictures cut to the area they share from their top-left corners. */
function commonArea(...pictures) {
  const width = Math.min(...pictures.map((picture) => picture.width));
  const height = Math.min(...pictures.map((picture) => picture.height));
  return pictures.map((picture) => {
    const cut = new PNG({ width, height });
    PNG.bitblt(picture, cut, 0, 0, width, height, 0, 0);
    return cut;
  });
}

/** How much two pictures may differ: pixelmatch's colour threshold and the share of pixels. */
export const TOLERANCE = { threshold: 0.1, maxDiffShare: 0.002 };

/**
 * Compares a PNG with the baseline of that name. Resolves to null when they match (or when
 * baselines are being written), or to a message naming the pictures left behind.
 */
export async function matchBaseline(name, png, { threshold, maxDiffShare } = TOLERANCE, { baselineName = name, topLeftOnly = false } = {}) {
  const baselinePath = path.join(BASELINES, `${baselineName}.png`);
  // Another test's baseline is that test's to write.
  if (UPDATE && baselineName !== name) return null;
  if (UPDATE) {
    await mkdir(BASELINES, { recursive: true });
    await writeFile(baselinePath, png);
    return null;
  }
  await mkdir(PICTURE_ARTIFACTS, { recursive: true });
  const actualPath = path.join(PICTURE_ARTIFACTS, `${name}.actual.png`);
  if (!existsSync(baselinePath)) {
    await writeFile(actualPath, png);
    return `no baseline ${path.relative(process.cwd(), baselinePath)}; the picture taken is ${actualPath} (KESTRIX_UPDATE_BASELINES=1 writes baselines)`;
  }
  let expected = PNG.sync.read(await readFile(baselinePath));
  let actual = PNG.sync.read(png);
  if (topLeftOnly) [expected, actual] = commonArea(expected, actual);
  if (expected.width !== actual.width || expected.height !== actual.height) {
    await writeFile(actualPath, png);
    return `${name}: ${actual.width}×${actual.height}, the baseline ${expected.width}×${expected.height}; see ${actualPath}`;
  }
  const diff = new PNG({ width: actual.width, height: actual.height });
  const differing = pixelmatch(expected.data, actual.data, diff.data, actual.width, actual.height, { threshold });
  const share = differing / (actual.width * actual.height);
  if (share <= maxDiffShare) return null;
  const diffPath = path.join(PICTURE_ARTIFACTS, `${name}.diff.png`);
  await writeFile(actualPath, png);
  await writeFile(diffPath, PNG.sync.write(diff));
  return `${name}: ${differing} pixels (${(share * 100).toFixed(2)} %) differ from the baseline, more than ${(maxDiffShare * 100).toFixed(2)} %; see ${actualPath} and ${diffPath}`;
}
