// Debian's Chromium driven by playwright-core, with the page's bridge forwarded to the harness.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

const chromiumArgs = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Defines the bridge object as the native shell does: a frozen global whose invoke resolves with
// the result or rejects with the plain error text.
const bridgeShim = `
  Object.defineProperty(window, "quillnestBridge", {
    value: Object.freeze({
      invoke(name, args) {
        return window.__quillnestForward(name, args).then((answer) => {
          // When each command last answered, for the benchmark's timings.
          (window.__quillnestAnsweredAt ??= {})[name] = performance.now();
          return "err" in answer ? Promise.reject(answer.err) : answer.ok;
        });
      },
    }),
  });
`;

/**
 * Chromium on a fresh profile. With `target` (a function giving the current harness, which a test
 * may replace between reloads) its pages reach the harness through window.quillnestBridge.
 * Clipboard access is granted for `origin`.
 */
export async function launchChromium({ origin, target, viewport = { width: 1120, height: 720 } } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "quillnest-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: chromiumArgs,
    viewport,
  });
  // A step that cannot happen fails the journey instead of holding it.
  context.setDefaultTimeout(10_000);
  if (origin) await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin });
  if (target) {
    await context.exposeBinding("__quillnestForward", (_source, name, args) => target().call(name, args));
    await context.addInitScript(bridgeShim);
  }
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
