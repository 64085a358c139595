import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import path from "node:path";
import { apiOrigin as checkedApiOrigin, ORIGIN_STAMP } from "../scripts/api-origin.mjs";

/**
 * One origin feeds both the interface and the host's connect-src, checked by the same rule
 * that the host build uses. A bad value ends the build on the rule's one line, not on a stack.
 */
function readApiOrigin(): string {
  try {
    return checkedApiOrigin();
  } catch (error) {
    console.error((error as Error).message);
    process.exit(1);
  }
}

const apiOrigin = readApiOrigin();

const ROUTER_PRODUCTION_ENTRY = path.join(
  import.meta.dirname,
  "node_modules/react-router/dist/production/index.mjs",
);

/**
 * The router ships as one large module whose components are created by top-level calls and
 * then given debugging names; a bundler must keep every such component, used or not (a third
 * of the router's bytes were its form, prefetching and server parts). For the shipped bundle,
 * take the router's production build, mark those creating calls as free of side effects and
 * drop the debugging names, so that only what the interface uses stays. Tests keep the
 * development build with its warnings.
 */
function leanRouter(): Plugin {
  return {
    name: "kestrix-lean-router",
    apply: "build",
    enforce: "pre",
    resolveId(source) {
      return source === "react-router" ? ROUTER_PRODUCTION_ENTRY : null;
    },
    transform(code, id) {
      if (!id.includes("/react-router/dist/production/")) return null;
      const lean = code
        .replace(/^[\w$]+\.displayName = "[^"\n]*";$/gm, "")
        .replace(/= (React\d*\.(?:createContext|forwardRef|memo)\()/g, "= /* @__PURE__ */ $1");
      return lean === code ? null : { code: lean, map: null };
    },
  };
}

/**
 * The host embeds exactly one script bundle, so the build fails if it would write more (a
 * lazily loaded chunk, say). The bundler is not told to inline such chunks instead: in that
 * mode it wraps the animation library's modules in lazy initialisers, which cost about 2 % of
 * the compressed bundle although nothing here is loaded lazily.
 */
function singleScript(): Plugin {
  return {
    name: "kestrix-single-script",
    apply: "build",
    generateBundle(_options, bundle) {
      const scripts = Object.values(bundle).filter((output) => output.type === "chunk");
      if (scripts.length !== 1) {
        this.error(
          `the host embeds one script bundle, but the build would write ${scripts.length}: ` +
            scripts.map((script) => script.fileName).join(", "),
        );
      }
    },
  };
}

/**
 * Leaves the origin the build was made for beside its output: the host build embeds an output
 * only when it was made for the origin the host is built for.
 */
function originStamp(): Plugin {
  return {
    name: "kestrix-origin-stamp",
    apply: "build",
    generateBundle() {
      this.emitFile({ type: "asset", fileName: ORIGIN_STAMP, source: `${apiOrigin}\n` });
    },
  };
}

export default defineConfig({
  root: import.meta.dirname,
  plugins: [react(), tailwindcss(), leanRouter(), singleScript(), originStamp()],
  define: {
    __KESTRIX_API_ORIGIN__: JSON.stringify(apiOrigin),
  },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  server: { port: 5179, strictPort: true },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**"],
    setupFiles: ["./test-setup.ts"],
    restoreMocks: true,
    // Component tests drive real user events through animated dialogs; on a loaded two-core
    // machine a slow test is not a failing one.
    testTimeout: 20000,
  },
});
