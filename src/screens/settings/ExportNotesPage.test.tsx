import { screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { loadDictionary, useI18n } from "../../i18n";
import { installFakeBridge } from "../../test/fakeBridge";
import { renderWithProviders } from "../../test/renderWithProviders";
import { ExportNotesPage } from "./ExportNotesPage";
import type { ToastTone } from "./useSettingsToast";
import { useExportNotes } from "./useExportNotes";

function Harness({ onToast }: { onToast: (message: string, tone: ToastTone) => void }) {
  const exportState = useExportNotes(onToast);
  const { setLanguage } = useI18n();
  return (
    <>
      <button type="button" onClick={() => setLanguage("ja-JP")}>
        to Japanese
      </button>
      <ExportNotesPage exportState={exportState} />
    </>
  );
}

const result = (n: number) => ({
  file_path: `/home/u/Downloads/quillnest-export-${n}.html`,
  file_name: `quillnest-export-${n}.html`,
  bytes: 1280 * n,
  snippet_count: 3 * n,
  folder_count: n - 1,
  exported_at: n * 1000,
});

async function renderPage() {
  const bridge = installFakeBridge();
  const onToast = vi.fn();
  // At hand, so the switch to Japanese happens at the click.
  await loadDictionary("ja-JP");
  const view = await renderWithProviders(<Harness onToast={onToast} />);
  const tiles = () =>
    within(screen.getByRole("heading", { name: "Latest export" }).parentElement!)
      .getAllByText(/./, { selector: "p" })
      .map((p) => p.textContent);
  return { ...view, bridge, onToast, tiles };
}

describe("export page", () => {
  it("is busy while the export runs, then shows its four tiles and the success toast", async () => {
    const { user, bridge, onToast } = await renderPage();
    bridge.on("export_notes_as_html", () => result(1));
    const release = bridge.hold("export_notes_as_html");
    await user.click(screen.getByRole("button", { name: "Export now" }));
    expect(screen.getByRole("button", { name: "Exporting..." })).toBeDisabled();
    // The language sent is the one selected when the button was pressed.
    await user.click(screen.getByRole("button", { name: "to Japanese" }));
    await release();
    expect(bridge.calls.filter((call) => call.name === "export_notes_as_html")).toEqual([
      { name: "export_notes_as_html", args: { language: "en" } },
    ]);
    await waitFor(() => expect(onToast).toHaveBeenCalledWith("HTML のエクスポートが完了しました。", "success"));
    expect(screen.getByRole("button", { name: "今すぐエクスポート" })).toBeEnabled();
  });

  it("keeps the earlier result after a failure and stays usable; a later success replaces it", async () => {
    const { user, bridge, onToast, tiles } = await renderPage();
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    bridge.on("export_notes_as_html", () => ({ ...result(1), snippet_count: 0, folder_count: 0, bytes: 900 }));
    await user.click(screen.getByRole("button", { name: "Export now" }));
    await waitFor(() =>
      expect(tiles()).toEqual([
        "File",
        "quillnest-export-1.html",
        "Saved path",
        "/home/u/Downloads/quillnest-export-1.html",
        "Notes",
        "0",
        "Folders",
        "0 · 900 B",
      ]),
    );

    bridge.fail("export_notes_as_html", "No such file or directory");
    await user.click(screen.getByRole("button", { name: "Export now" }));
    await waitFor(() => expect(onToast).toHaveBeenLastCalledWith("Export failed. Please try again.", "warning"));
    expect(consoleError).toHaveBeenCalledWith("Failed to export notes", "No such file or directory");
    expect(tiles()).toContain("quillnest-export-1.html");
    expect(screen.getByRole("button", { name: "Export now" })).toBeEnabled();

    bridge.on("export_notes_as_html", () => result(3));
    await user.click(screen.getByRole("button", { name: "Export now" }));
    await waitFor(() => expect(tiles()).toContain("quillnest-export-3.html"));
    expect(tiles().slice(4)).toEqual(["Notes", "9", "Folders", "2 · 3.8 KB"]);
    expect(onToast).toHaveBeenLastCalledWith("HTML export completed.", "success");
  });

  it("shows no toast for an answer that comes after the screen has gone", async () => {
    const { user, bridge, onToast, unmount } = await renderPage();
    bridge.on("export_notes_as_html", () => result(1));
    const release = bridge.hold("export_notes_as_html");
    await user.click(screen.getByRole("button", { name: "Export now" }));
    unmount();
    await release();
    expect(onToast).not.toHaveBeenCalled();
  });
});
