// Builds the interface for browser tests, with the service origin of the test compiled in.
//
// A build takes a while on two cores, so its result is kept under e2e/.cache/ keyed by the
// origin and a fingerprint of the interface sources: test files of later runs (each test file
// is a process of its own) reuse it until a source changes.
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync } from "node:fs";
import { readdir, readFile, rename, rm, writeFile, mkdir } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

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
  const distDir = path.join(CACHE_DIR, `dist-${originSlug(apiOrigin)}`);
  const wanted = await fingerprint(apiOrigin);
  // The stamp lives beside the build, not in it: everything inside is served.
  const stamp = `${distDir}.fingerprint`;
  const complete = existsSync(path.join(distDir, "index.html")) && existsSync(stamp);
  if (complete && (await readFile(stamp, "utf8")) === wanted) return distDir;

  // Build beside the target and swap it in, so a concurrent reader never sees half a build.
  await mkdir(CACHE_DIR, { recursive: true });
  const staging = `${distDir}.tmp-${process.pid}`;
  await rm(staging, { recursive: true, force: true });
  try {
    await runViteBuild(staging, apiOrigin);
    const old = `${distDir}.old-${process.pid}`;
    if (existsSync(distDir)) await rename(distDir, old);
    await rename(staging, distDir);
    await rm(old, { recursive: true, force: true });
    await writeFile(stamp, wanted);
  } finally {
    await rm(staging, { recursive: true, force: true });
  }
  return distDir;
}

/**
 * Builds ui/ with KESTRIX_API_ORIGIN=apiOrigin into e2e/.cache/dist-<slug>/ (once per process
 * and origin) and resolves to that directory.
 * @param {{ apiOrigin?: string }} [options]
 * @returns {Promise<string>}
 */
export function buildDist({ apiOrigin = "https://localhost:8443" } = {}) {
  if (!builds.has(apiOrigin)) {
    const pending = buildOnce(apiOrigin);
    pending.catch(() => builds.delete(apiOrigin));
    builds.set(apiOrigin, pending);
  }
  return builds.get(apiOrigin);
}
