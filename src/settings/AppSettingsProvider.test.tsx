import { StrictMode, useEffect } from "react";
import { act, render, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { appSettingsStorageKey } from "./appSettings";
import { AppSettingsProvider } from "./AppSettingsProvider";
import type { AppSettingsContextValue } from "./AppSettingsContext";
import { useAppSettings } from "./useAppSettings";

const stored = () => JSON.parse(localStorage.getItem(appSettingsStorageKey) ?? "null");

/** Renders the provider (in strict mode, as the page does) and exposes its latest context value. */
function renderSettings() {
  const seen: AppSettingsContextValue[] = [];
  function Probe() {
    const value = useAppSettings();
    useEffect(() => {
      seen.push(value);
    });
    return null;
  }
  const view = render(
    <StrictMode>
      <AppSettingsProvider>
        <Probe />
      </AppSettingsProvider>
    </StrictMode>,
  );
  return { view, seen, latest: () => seen[seen.length - 1] };
}

// A first digest takes seconds on a loaded machine; the item is written only once it is ready.
const digestTime = { timeout: 15_000 };
const waitForItem = () =>
  waitFor(() => expect(localStorage.getItem(appSettingsStorageKey)).not.toBeNull(), digestTime);

describe("AppSettingsProvider", () => {
  it("stores a first start's record once, compact and in order, and finds it again on the next start", async () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    const first = renderSettings();
    expect(first.latest()).toMatchObject({
      textSize: 16,
      sendShortcut: "shift-enter",
      newlineShortcut: "enter",
      toggleWindowShortcut: "Ctrl+Alt+P",
      avatar: "",
    });
    await waitForItem();
    await act(async () => {
      expect(await first.latest().verifySecondaryPassword("2946")).toBe(true);
    });
    expect(setItem).toHaveBeenCalledTimes(1);
    const item = localStorage.getItem(appSettingsStorageKey)!;
    expect(item).not.toMatch(/\s/);
    expect(Object.keys(JSON.parse(item))).toEqual([
      "textSize",
      "sendShortcut",
      "avatar",
      "displayName",
      "secondaryPasswordSalt",
      "secondaryPasswordDigest",
    ]);
    expect(item).not.toContain("2946");
    const name = first.latest().displayName;
    first.view.unmount();

    const second = renderSettings();
    expect(second.latest().displayName).toBe(name);
    await act(async () => {
      expect(await second.latest().verifySecondaryPassword("2946")).toBe(true);
      expect(await second.latest().verifySecondaryPassword("2947")).toBe(false);
    });
  });

  it("converts the older clear form once its digest is ready, dropping unknown members", async () => {
    const older = JSON.stringify({ textSize: 20, secondaryPassword: "1234", theme: "dark" });
    localStorage.setItem(appSettingsStorageKey, older);
    const { latest } = renderSettings();
    expect(localStorage.getItem(appSettingsStorageKey)).toBe(older);
    await waitFor(() => expect(stored().secondaryPasswordDigest).toBeDefined(), digestTime);
    expect(stored()).not.toHaveProperty("secondaryPassword");
    expect(stored()).not.toHaveProperty("theme");
    expect(stored().textSize).toBe(20);
    await act(async () => {
      expect(await latest().verifySecondaryPassword("1234")).toBe(true);
      expect(await latest().verifySecondaryPassword("2946")).toBe(false);
    });
  });

  it("applies several setters of one turn and rewrites the item for an unchanged value", async () => {
    const { latest } = renderSettings();
    await waitForItem();
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    act(() => {
      latest().setSendShortcut("enter");
      latest().setAvatar("data:image/png;base64,AA==");
      latest().setDisplayName("Ada");
    });
    expect(latest()).toMatchObject({ sendShortcut: "enter", newlineShortcut: "shift-enter", displayName: "Ada" });
    expect(stored()).toMatchObject({ sendShortcut: "enter", avatar: "data:image/png;base64,AA==", displayName: "Ada" });
    const before = latest();
    act(() => latest().setTextSize(16));
    expect(latest()).not.toBe(before);
    expect(setItem).toHaveBeenCalledTimes(2);
  });

  it("draws a new salt on every password change, even to the same password", async () => {
    const { latest } = renderSettings();
    // Set while the first start's digest may still be in the making: the change must win.
    await act(() => latest().setSecondaryPassword("5555"));
    const first = stored();
    await act(() => latest().setSecondaryPassword("5555"));
    const second = stored();
    expect(second.secondaryPasswordSalt).not.toBe(first.secondaryPasswordSalt);
    expect(second.secondaryPasswordDigest).not.toBe(first.secondaryPasswordDigest);
    await act(async () => {
      expect(await latest().verifySecondaryPassword("5555")).toBe(true);
      expect(await latest().verifySecondaryPassword("2946")).toBe(false);
    });
  });

  it("refuses use outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    function Orphan() {
      useAppSettings();
      return null;
    }
    expect(() => render(<Orphan />)).toThrow("useAppSettings must be used within AppSettingsProvider");
  });
});
