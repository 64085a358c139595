// Builds the interface for browser tests, with the service origin of the test compiled in.
//
// A build takes a while on two cores, so its result is kept under e2e/.cache/dist-<origin>/,
// keyed by a fingerprint of the interface sources: later test files (each test file is a
// process of its own) reuse it until a source changes.
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync } from "node:fs";
import { mkdir, readdir, readFile, rename, rm } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { apiOrigin as checkedApiOrigin, DEFAULT_API_ORIGIN } from "../../scripts/api-origin.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO_DIR = path.resolve(here, "../..");
export const UI_DIR = path.join(REPO_DIR, "ui");
export const CACHE_DIR = path.join(REPO_DIR, "e2e", ".cache");
const VITE_BIN = path.join(UI_DIR, "node_modules", "vite", "bin", "vite.js");

const builds = new Map();

/** "https://localhost:8443" → "https-localhost-8443" */
export function originSlug(origin) {
  return origin.replace(/[^A-Za-z0-9]+/g, "-").replace(/^-|-$/g, "");
}

async function* sourceFiles(dir) {
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    if (entry.name === "node_modules" || entry.name.startsWith(".")) continue;
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) yield* sourceFiles(full);
    else if (!/\.test\.tsx?$/.test(entry.name)) yield full;
  }
}

async function fingerprint(apiOrigin) {
  const hash = createHash("sha256").update(apiOrigin).update("\0");
  const files = [];
  for await (const file of sourceFiles(UI_DIR)) files.push(file);
  files.sort();
  for (const file of files) {
    hash.update(path.relative(UI_DIR, file)).update("\0").update(await readFile(file)).update("\0");
  }
  return hash.digest("hex");
}

/** Runs ui/'s Vite with the given arguments; rejects with its output when it fails. */
export function runVite(args, { cwd = UI_DIR, env = {} } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [VITE_BIN, ...args], {
      cwd,
      env: { ...process.env, ...env },
      stdio: ["ignore", "pipe", "pipe"],
    });
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (output += chunk));
    child.on("error", reject);
    child.on("close", (code) =>
      code === 0 ? resolve() : reject(new Error(`vite ${args[0]} failed (exit ${code}):\n${output}`)),
    );
  });
}

function runViteBuild(outDir, apiOrigin) {
  return runVite(["build", "--outDir", outDir, "--emptyOutDir", "--logLevel", "warn"], {
    env: { KESTRIX_API_ORIGIN: apiOrigin },
  });
}

async function buildOnce(apiOrigin) {
  // One directory per origin and source state: a finished build is never changed, so a test
  // of another process that is reading one cannot see it swapped under its feet.
  const originDir = path.join(CACHE_DIR, `dist-${originSlug(apiOrigin)}`);
  const distDir = path.join(originDir, (await fingerprint(apiOrigin)).slice(0, 16));
  if (existsSync(path.join(distDir, "index.html"))) return distDir;

  await mkdir(originDir, { recursive: true });
  const staging = `${distDir}.tmp-${process.pid}`;
  try {
    await runViteBuild(staging, apiOrigin);
    await rename(staging, distDir);
  } catch (error) {
    // Another process may have finished the same build first; theirs serves as well.
    if (!existsSync(path.join(distDir, "index.html"))) throw error;
  } finally {
    await rm(staging, { recursive: true, force: true });
  }
  return distDir;
}

/**
 * Builds ui/ with KESTRIX_API_ORIGIN=apiOrigin into e2e/.cache/dist-<slug>/<fingerprint>/
 * (once per process and origin) and resolves to that directory. The origin passes the same
 * rule as the real builds; a refused one rejects with the rule's line.
 * @param {{ apiOrigin?: string }} [options]
 * @returns {Promise<string>}
 */
export function buildDist({ apiOrigin: requested = DEFAULT_API_ORIGIN } = {}) {
  let apiOrigin;
  try {
    apiOrigin = checkedApiOrigin(requested);
  } catch (error) {
    return Promise.reject(error);
  }
  if (!builds.has(apiOrigin)) {
    const pending = buildOnce(apiOrigin);
    pending.catch(() => builds.delete(apiOrigin));
    builds.set(apiOrigin, pending);
  }
  return builds.get(apiOrigin);
}
