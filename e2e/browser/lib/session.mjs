// One journey's world: a harness on a fresh data directory and Chromium showing the built page.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchChromium } from "./browser.mjs";
import { startHarness } from "./ipc.mjs";

/**
 * Makes sessions over fresh data directories; `cleanup` closes whatever of theirs is still open
 * (a journey that failed half-way leaves its browser and harness running, and the test process
 * would wait on them for ever) and removes the directories.
 */
export function sessions(harnessBinary) {
  const made = [];
  return {
    /** A fresh data directory with a harness on it; `restart` gives a new harness on the same data. */
    fresh() {
      const home = mkdtempSync(join(tmpdir(), "quillnest-e2e-"));
      const session = { home, harness: startHarness(harnessBinary, home), browsers: [] };
      made.push(session);
      session.restart = async () => {
        await session.harness.stop();
        session.harness = startHarness(harnessBinary, home);
      };
      return session;
    },
    async cleanup() {
      for (const session of made) {
        for (const browser of session.browsers) await browser.close().catch(() => {});
        await session.harness.stop().catch(() => {});
        rmSync(session.home, { recursive: true, force: true });
      }
    },
  };
}

/** Chromium on the page at `url`, its bridge reaching the session's current harness. */
export async function openPage(url, session) {
  const chromium = await launchChromium({ origin: url.replace(/\/$/, ""), target: () => session.harness });
  session.browsers.push(chromium);
  const page = chromium.context.pages()[0] ?? (await chromium.context.newPage());
  const errors = [];
  page.on("pageerror", (error) => errors.push(error));
  await page.goto(url);
  await page.locator("aside").waitFor();
  return { chromium, page, errors };
}
