// Builds the kit page into e2e/.cache/kit-page/ and resolves to that directory.
import path from "node:path";
import { CACHE_DIR, runVite } from "../../lib/dist.mjs";

const here = import.meta.dirname;

export async function buildKitPage() {
  const outDir = path.join(CACHE_DIR, "kit-page");
  await runVite(["build", "--config", path.join(here, "vite.config.mjs")], {
    cwd: here,
    env: { KIT_PAGE_OUT_DIR: outDir },
  });
  return outDir;
}
