// Builds the kit page: the interface's controls and effects on one test-only page, kept out of
// the product bundle. Packages resolve from ui/, where the interface's dependencies live.
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

const here = import.meta.dirname;
const uiDir = path.resolve(here, "../../../ui");
const requireFromUi = createRequire(path.join(uiDir, "package.json"));
const load = async (name) => (await import(pathToFileURL(requireFromUi.resolve(name)).href)).default;

const react = await load("@vitejs/plugin-react");
const tailwindcss = await load("@tailwindcss/vite");

const PAGE_PACKAGES = ["react", "react-dom", "lucide-react"];

export default {
  root: here,
  logLevel: "warn",
  plugins: [react(), tailwindcss()],
  resolve: {
    alias: PAGE_PACKAGES.map((name) => ({
      find: new RegExp(`^${name}(/.*)?$`),
      replacement: `${path.join(uiDir, "node_modules", name)}$1`,
    })),
  },
  build: { outDir: process.env.KIT_PAGE_OUT_DIR, emptyOutDir: true, assetsInlineLimit: 0 },
};
