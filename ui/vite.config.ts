import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// One origin feeds both the interface and the host's connect-src; the Makefile passes
// the same KESTRIX_API_ORIGIN to CMake and to this build.
const apiOrigin = process.env.KESTRIX_API_ORIGIN ?? "https://localhost:8443";

export default defineConfig({
  root: import.meta.dirname,
  plugins: [react(), tailwindcss()],
  define: {
    __KESTRIX_API_ORIGIN__: JSON.stringify(apiOrigin),
  },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    // The host embeds exactly one script bundle: no lazily loaded chunks.
    rolldownOptions: { output: { codeSplitting: false } },
  },
  server: { port: 5179, strictPort: true },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**"],
    setupFiles: ["./test-setup.ts"],
    restoreMocks: true,
  },
});
