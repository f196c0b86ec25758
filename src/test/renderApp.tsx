// Renders the whole page, as the root render does, over a fake bridge seeded with native rows.
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { vi } from "vitest";
import { App } from "../screens/frame/App";
import { loadDictionary } from "../i18n";
import { PageProviders } from "../screens/frame/PageProviders";
import { preloadScreens } from "../screens/frame/views";
import { useSnippetStore } from "../store";
import { installFakeBridge, type FakeBridge, type FakeDatabase } from "./fakeBridge";

export { nativeSnippet } from "./fakeBridge";

export interface RenderAppOptions {
  /** Members of the stored settings record (the rest fall back to their defaults). */
  settings?: Record<string, unknown>;
  language?: string;
  /** Resolve only once the store has loaded (the default). */
  waitForLoad?: boolean;
  /** Runs on the fake bridge before the page renders (to fail or hold a command). */
  prepare?: (bridge: FakeBridge) => void;
}

export async function renderApp(seed: Partial<FakeDatabase> = {}, options: RenderAppOptions = {}) {
  useSnippetStore.reset();
  const bridge = installFakeBridge(seed);
  options.prepare?.(bridge);
  if (options.settings) localStorage.setItem("quillnest.app-settings", JSON.stringify(options.settings));
  if (options.language) localStorage.setItem("quillnest.language", options.language);
  // The page fetches the other screens' code and the stored language's texts around its first
  // screen; tests have them all at hand, so a click shows its screen or language at once.
  await Promise.all([preloadScreens(), loadDictionary("zh-CN"), loadDictionary("ja-JP")]);
  const user = userEvent.setup();
  const view = render(
    <PageProviders>
      <App />
    </PageProviders>,
  );
  if (options.waitForLoad ?? true) {
    await act(() => useSnippetStore.getState().init());
  }
  if (options.waitForLoad ?? true) await settingsSettled();
  return { ...view, bridge, user };
}

/**
 * Waits until the settings provider has stored its record. On a first start it derives the
 * password digest in the background; a test that ended before that would see it land after the
 * page was torn down.
 */
export async function settingsSettled(): Promise<void> {
  await waitFor(
    () => {
      const stored = JSON.parse(localStorage.getItem("quillnest.app-settings") ?? "{}") as {
        secondaryPasswordDigest?: unknown;
      };
      if (!stored.secondaryPasswordDigest) throw new Error("the password digest is not stored yet");
    },
    { timeout: 15000 },
  );
}

/**
 * Runs an action whose failure the page leaves uncaught, and returns the rejections that reached
 * the process instead of the test runner (which would count them as errors of the run).
 */
export async function collectUnhandledRejections(action: () => Promise<void>): Promise<unknown[]> {
  const reasons: unknown[] = [];
  const runnerListeners = process.listeners("unhandledRejection");
  process.removeAllListeners("unhandledRejection");
  const listener = (reason: unknown) => reasons.push(reason);
  process.on("unhandledRejection", listener);
  try {
    await action();
    // Node reports an unhandled rejection only after the current turn has finished.
    for (let turn = 0; turn < 10 && reasons.length === 0; turn += 1) {
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
  } finally {
    process.off("unhandledRejection", listener);
    for (const runnerListener of runnerListeners) process.on("unhandledRejection", runnerListener);
  }
  return reasons;
}

/**
 * The page over `seed` after a start whose snippet list failed with "disk I/O error", its notice
 * shown, then `act` done on it; the start's logged error and its rejection are expected and muted.
 */
export async function renderAfterFailedLoad(
  seed: Partial<FakeDatabase>,
  act: (user: ReturnType<typeof userEvent.setup>) => Promise<void>,
): Promise<void> {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  await collectUnhandledRejections(async () => {
    const { user } = await renderApp(seed, {
      waitForLoad: false,
      prepare: (bridge) => bridge.fail("list_snippets", "disk I/O error"),
    });
    await screen.findByText("Your snippets could not be loaded: disk I/O error");
    await act(user);
  });
}
