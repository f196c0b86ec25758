import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { aboutPageUrl } from "../../settings";
import { renderApp } from "../../test/renderApp";

async function openSettings(options: Parameters<typeof renderApp>[1] = {}) {
  const app = await renderApp({}, options);
  await app.user.click(screen.getByRole("button", { name: "Settings" }));
  return app;
}
const rowLabels = (section: HTMLElement) =>
  [...section.querySelectorAll(":scope > div > *")].map((row) => row.querySelector("span.text-\\[15px\\]")?.textContent);
const toastText = () => screen.queryByRole("status")?.textContent ?? null;

afterEach(() => {
  // Spies on fake timers go first: restored after the real timers are back, they would bring
  // the fakes back with them.
  vi.restoreAllMocks();
  vi.useRealTimers();
  document.documentElement.removeAttribute("data-theme");
});

describe("settings screen", () => {
  it("lists the six sections and their rows in order, with the version fallback", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { bridge } = await openSettings();
    const sections = screen.getAllByRole("region");
    expect(sections.map((section) => section.getAttribute("aria-label"))).toEqual([
      "Account",
      "Data Sync",
      "Preferences",
      "Contact",
      "Other",
      "Privacy & Security",
    ]);
    expect(sections.map(rowLabels)).toEqual([
      ["Avatar", "Display Name"],
      ["Import Notes", "Export Notes"],
      ["Feature Settings", "Language", "Theme Mode"],
      ["About", "Feedback"],
      ["Release Notes", "Version"],
      ["User Notice", "Privacy Policy", "Secondary Password"],
    ]);
    // The fake shell refuses the version query as the real one does under its access list.
    expect(within(sections[4]).getByText("0.2.0")).toBeInTheDocument();
    expect(bridge.names().filter((name) => name === "plugin:app|version")).toHaveLength(1);
    expect(warn).toHaveBeenCalledWith("Failed to read app version", expect.stringContaining("not found"));
  });

  it("shows the shell's version, and drops an answer that comes after the screen is gone", async () => {
    const { bridge, user } = await renderApp();
    bridge.on("plugin:app|version", () => "9.9.9");
    await user.click(screen.getByRole("button", { name: "Settings" }));
    expect(await screen.findByText("9.9.9")).toBeInTheDocument();

    const release = bridge.hold("plugin:app|version");
    await user.click(screen.getByRole("button", { name: "Snippets" }));
    await user.click(screen.getByRole("button", { name: "Settings" }));
    await user.click(screen.getByRole("button", { name: "Snippets" }));
    const errors = vi.spyOn(console, "error");
    bridge.on("plugin:app|version", () => "late");
    await release();
    expect(errors).not.toHaveBeenCalled();
    expect(bridge.names().filter((name) => name === "plugin:app|version")).toHaveLength(2);
    expect(screen.queryByText("late")).toBeNull();
  });

  it.each([
    ["Import Notes"],
    ["Export Notes"],
    ["Feature Settings"],
    ["Release Notes"],
    ["Secondary Password"],
  ])("opens %s as a sub-page whose back button returns to the root page", async (label) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { user } = await openSettings();
    await user.click(screen.getByRole("button", { name: label }));
    expect(screen.queryAllByRole("region")).toHaveLength(0);
    await user.click(screen.getByRole("button", { name: label }));
    expect(screen.getAllByRole("region")).toHaveLength(6);
  });

  it("keeps one toast at a time, each for 2600 ms from its own start, and none after leaving", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await openSettings();
    vi.useFakeTimers();
    fireEvent.click(screen.getByRole("button", { name: "Feedback" }));
    expect(toastText()).toBe("Feedback channel under construction");
    act(() => vi.advanceTimersByTime(2000));
    fireEvent.click(screen.getByRole("button", { name: "Privacy Policy" }));
    expect(toastText()).toBe("Content under review");
    act(() => vi.advanceTimersByTime(2599));
    expect(toastText()).toBe("Content under review");
    act(() => vi.advanceTimersByTime(1));
    expect(toastText()).toBeNull();

    // The toast's own timer is cleared on leaving. (Counting every timer would also count the
    // frame's warm-up of other screens, still under way on a slow machine.)
    const started = vi.spyOn(globalThis, "setTimeout");
    const cleared = vi.spyOn(globalThis, "clearTimeout");
    fireEvent.click(screen.getByRole("button", { name: "User Notice" }));
    const toastTimer = started.mock.results[started.mock.calls.findIndex(([, ms]) => ms === 2600)]?.value;
    expect(toastTimer).toBeDefined();
    fireEvent.click(screen.getByRole("button", { name: "Snippets" }));
    expect(cleared).toHaveBeenCalledWith(toastTimer);
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    expect(toastText()).toBeNull();
    act(() => vi.advanceTimersByTime(2600));
    expect(toastText()).toBeNull();
  });

  it("hands the about address to the shell without a toast, and logs a refusal", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const { bridge, user } = await openSettings();
    bridge.on("open_external_url", () => null);
    await user.click(screen.getByRole("button", { name: "About" }));
    expect(bridge.calls.at(-1)).toEqual({ name: "open_external_url", args: { url: aboutPageUrl } });
    expect(aboutPageUrl).toMatch(/^https:\/\/[^/]*example\.com\//);

    bridge.fail("open_external_url", "unsupported url scheme");
    await user.click(screen.getByRole("button", { name: "About" }));
    await vi.waitFor(() => expect(errors).toHaveBeenCalledWith("Failed to open about page", "unsupported url scheme"));
    expect(toastText()).toBeNull();
    expect(screen.getAllByRole("region")).toHaveLength(6);
  });

  it("switches the theme and the language of every screen", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { user } = await openSettings();
    const dark = screen.getByRole("button", { name: "Dark" });
    await user.click(dark);
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    expect(dark).toHaveAttribute("aria-pressed", "true");

    await user.selectOptions(screen.getByRole("combobox", { name: "Language" }), "ja-JP");
    expect(screen.getByRole("combobox", { name: "言語" })).toHaveValue("ja-JP");
    expect(screen.getAllByRole("region")[0]).toHaveAttribute("aria-label", "アカウント");
    await user.click(screen.getByRole("button", { name: "スニペット" }));
    expect(screen.getByPlaceholderText("スニペットを検索...")).toBeInTheDocument();
    // The theme outlives the visit to another screen.
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
  });
});
