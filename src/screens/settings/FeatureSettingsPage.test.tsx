import { screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useSnippetStore } from "../../store";
import { installFakeBridge } from "../../test/fakeBridge";
import { QuickSaveBox } from "../snippets/QuickSaveBox";
import { renderWithProviders, storedSettings } from "../../test/renderWithProviders";
import { FeatureSettingsPage } from "./FeatureSettingsPage";
import { isTrackStrong } from "./textSizeScale";

describe("text-size track", () => {
  it.each([
    [12, [false, false, false, false, false, false]],
    [16, [true, true, false, false, false, false]],
    [24, [true, true, true, true, true, true]],
  ])("at %d px draws the lines %j at full strength", (size, strong) => {
    expect([0, 1, 2, 3, 4, 5].map((index) => isTrackStrong(index, size))).toEqual(strong);
  });
});

const checked = (line: string) =>
  within(screen.getByText(line).parentElement!)
    .getAllByRole("checkbox")
    .filter((box) => box.getAttribute("aria-checked") === "true")
    .map((box) => box.textContent);

describe("feature settings page", () => {
  it("steps the text size, labels Min, Standard and Max at their own sizes, and previews the size", async () => {
    const { user } = await renderWithProviders(<FeatureSettingsPage />);
    expect(screen.getByText("16px")).toBeInTheDocument();
    expect(screen.getByText("Min")).toHaveStyle({ fontSize: "12px" });
    expect(screen.getByText("Standard")).toHaveStyle({ fontSize: "16px" });
    expect(screen.getByText("Max")).toHaveStyle({ fontSize: "24px" });
    await user.click(screen.getByRole("button", { name: "Text Size 12px" }));
    expect(screen.getByText("12px")).toBeInTheDocument();
    expect(screen.getByText("The font size of your notes changes as you adjust it here.")).toHaveStyle({
      fontSize: "12px",
    });
    expect(screen.getByRole("button", { name: "Text Size 12px" })).toHaveAttribute("aria-pressed", "true");
    await waitFor(() => expect(storedSettings().textSize).toBe(12));
  });

  it("keeps the send and new-line lines opposite and shows the show/hide chord", async () => {
    const { user } = await renderWithProviders(<FeatureSettingsPage />);
    expect([checked("Send shortcut:"), checked("New line shortcut:")]).toEqual([["Shift + Enter"], ["Enter"]]);
    // A click on the option already checked changes nothing.
    await user.click(within(screen.getByText("Send shortcut:").parentElement!).getByText("Shift + Enter"));
    expect([checked("Send shortcut:"), checked("New line shortcut:")]).toEqual([["Shift + Enter"], ["Enter"]]);
    await user.click(within(screen.getByText("New line shortcut:").parentElement!).getByText("Shift + Enter"));
    expect([checked("Send shortcut:"), checked("New line shortcut:")]).toEqual([["Enter"], ["Shift + Enter"]]);
    await user.click(within(screen.getByText("Send shortcut:").parentElement!).getByText("Shift + Enter"));
    expect([checked("Send shortcut:"), checked("New line shortcut:")]).toEqual([["Shift + Enter"], ["Enter"]]);
    expect(screen.getByText("Ctrl+Alt+P").tagName).toBe("KBD");
  });

  it("changes the quick-save box's size and send key at once", async () => {
    useSnippetStore.reset();
    const bridge = installFakeBridge();
    const { user } = await renderWithProviders(
      <>
        <FeatureSettingsPage />
        <QuickSaveBox />
      </>,
    );
    const box = screen.getByPlaceholderText("Type a snippet to save here, supports #tags...");
    await user.click(screen.getByRole("button", { name: "Text Size 22px" }));
    expect(box).toHaveStyle({ fontSize: "22px" });
    await user.click(within(screen.getByText("Send shortcut:").parentElement!).getByText("Enter"));
    await user.type(box, "first line{Shift>}{Enter}{/Shift}second{Enter}");
    await waitFor(() => expect(bridge.names()).toContain("upsert_snippet"));
    expect(bridge.calls.find((call) => call.name === "upsert_snippet")?.args).toMatchObject({
      snippet: { content: "first line\nsecond" },
    });
  });
});
