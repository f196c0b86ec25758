/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// The native program serves dist/ at the root of its own origin, so assets live under "/assets/".
export default defineConfig({
  base: "/",
  plugins: [react()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The web view supports module preloading itself; the polyfill would only add bytes to the
    // first screen's code.
    modulePreload: { polyfill: false },
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}", "postcss/**/*.test.js"],
    setupFiles: ["src/test/setup.ts"],
    // Dates in tests are formatted in a fixed zone so they read the same on every machine.
    env: { TZ: "UTC" },
    restoreMocks: true,
    // Generous: jsdom start-up and password digests slow down on a loaded two-core machine.
    testTimeout: 20_000,
  },
});
