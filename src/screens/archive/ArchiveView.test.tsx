import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useSnippetStore } from "../../store";
import { collectUnhandledRejections, nativeSnippet, renderAfterFailedLoad, renderApp } from "../../test/renderApp";

const hour = 60 * 60 * 1000;
const now = Date.now();
const seed = {
  snippets: [
    nativeSnippet({ id: "live", content: "still active", updated_at: now }),
    nativeSnippet({ id: "week", content: "archived last week", tags: "old,misc", is_archived: true, archived_at: now - 168 * hour, updated_at: now - hour }),
    nativeSnippet({ id: "day", content: "archived yesterday", is_archived: true, archived_at: now - 24 * hour, updated_at: now - 200 * hour }),
    nativeSnippet({ id: "bin", content: "in the bin", deleted_at: now - 2 * hour, updated_at: now - 2 * hour }),
  ],
};

async function openArchive(data = seed) {
  const app = await renderApp(data);
  await app.user.click(screen.getByRole("button", { name: /^Archived\/\s*Deleted$/ }));
  return app;
}
const panel = () => screen.getByRole("tabpanel");
const cards = () => [...panel().querySelectorAll(":scope > div > div > ul > li")] as HTMLElement[];
const cardTexts = () => cards().map((card) => card.querySelector("p")?.textContent);
const card = (text: string) => cards().find((item) => item.textContent?.includes(text)) as HTMLElement;
const more = (text: string) => within(card(text)).getByRole("button", { name: "More actions" });
const openMenus = () => screen.queryAllByRole("menu").map((menu) => menu.closest("li")?.querySelector("p")?.textContent);
const tab = (name: string) => screen.getByRole("tab", { name });
const noticeShown = () => screen.queryByRole("status") !== null;

afterEach(() => vi.useRealTimers());

describe("archive screen", () => {
  it("lists each tab in its order with its notice, and empty states with no counts", async () => {
    const { user } = await openArchive();
    expect(tab("Archived")).toHaveAttribute("aria-selected", "true");
    expect(screen.getByText("Items in Archive will be deleted automatically after 30 days.")).toBeInTheDocument();
    expect(cardTexts()).toEqual(["archived yesterday", "archived last week"]);
    expect(within(card("last week")).getAllByRole("listitem").map((chip) => chip.textContent)).toEqual(["#old", "#misc"]);

    await user.click(tab("Recycle Bin"));
    expect(screen.getByText("Restore items you still need, or permanently delete them from the recycle bin.")).toBeInTheDocument();
    expect(cardTexts()).toEqual(["in the bin"]);
    expect(screen.getByRole("main").textContent).not.toMatch(/\d+ (items|snippets)/);
  });

  it("shows the empty states of both tabs", async () => {
    const { user } = await openArchive({ snippets: [nativeSnippet({ id: "live", content: "active" })] });
    expect(panel()).toHaveTextContent("No archived snippets yet");
    await user.click(tab("Recycle Bin"));
    expect(panel()).toHaveTextContent("Recycle Bin is empty");
    expect(cards()).toHaveLength(0);
  });

  it("says the notes could not be loaded, not that a tab is empty, after a failed load", async () => {
    await renderAfterFailedLoad(seed, (user) =>
      user.click(screen.getByRole("button", { name: /^Archived\/\s*Deleted$/ })),
    );
    for (const name of ["Archived", "Recycle Bin"]) {
      fireEvent.click(tab(name));
      expect(panel()).toHaveTextContent("Your snippets could not be loaded: disk I/O error");
      expect(panel()).not.toHaveTextContent(/No archived snippets yet|Recycle Bin is empty/);
    }
  });

  it("keeps one menu open, closed only by its button, remembered across a change of tab", async () => {
    const { user } = await openArchive();
    await user.click(more("yesterday"));
    await user.click(more("last week"));
    expect(openMenus()).toEqual(["archived last week"]);
    await user.click(screen.getByText("Items in Archive will be deleted automatically after 30 days."));
    await user.keyboard("{Escape}");
    await user.click(tab("Recycle Bin"));
    expect(openMenus()).toEqual([]);
    await user.click(tab("Archived"));
    expect(openMenus()).toEqual(["archived last week"]);
    await user.click(more("last week"));
    expect(openMenus()).toEqual([]);
  });

  it("closes a menu left open on the other tab when one opens here", async () => {
    const { user } = await openArchive();
    await user.click(more("yesterday"));
    await user.click(tab("Recycle Bin"));
    await user.click(more("in the bin"));
    await user.click(tab("Archived"));
    expect(openMenus()).toEqual([]);
    await user.click(tab("Recycle Bin"));
    expect(openMenus()).toEqual(["in the bin"]);
  });

  it("moves snippets out of each state through the store, and purges for good", async () => {
    const { user, bridge } = await openArchive();
    await user.click(more("last week"));
    await user.click(screen.getByRole("menuitem", { name: "Delete" }));
    expect(cardTexts()).toEqual(["archived yesterday"]);
    // The notice comes on the turn after the store's answer, which may land after the click.
    expect(await screen.findByRole("status")).toHaveTextContent("Operation succeeded");

    await user.click(tab("Recycle Bin"));
    expect(cardTexts()).toEqual(["archived last week", "in the bin"]);
    expect(openMenus()).toEqual([]);
    await user.click(more("last week"));
    await user.click(screen.getByRole("menuitem", { name: "Restore" }));
    const restored = useSnippetStore.getState().snippets.find((s) => s.id === "week");
    expect(restored).toMatchObject({ isArchived: false, archivedAt: null, deletedAt: null });

    await user.click(more("in the bin"));
    await user.click(screen.getByRole("menuitem", { name: "Delete Permanently" }));
    expect(cards()).toHaveLength(0);
    expect(bridge.db.snippets.map((s) => s.id).sort()).toEqual(["day", "live", "week"]);

    await user.click(tab("Archived"));
    await user.click(more("yesterday"));
    await user.click(screen.getByRole("menuitem", { name: "Unarchive" }));
    await user.click(screen.getByRole("button", { name: "Snippets" }));
    // The snippets list may fill in after its first paint.
    await waitFor(() => {
      expect(screen.getByRole("main")).toHaveTextContent("archived yesterday");
      expect(screen.getByRole("main")).toHaveTextContent("archived last week");
    });
  });

  it("keeps one notice that goes 2200 ms after the last of three quick successes", async () => {
    await openArchive();
    vi.useFakeTimers();
    const succeed = async (text: string, item: string) => {
      fireEvent.click(more(text));
      fireEvent.click(screen.getByRole("menuitem", { name: item }));
      await act(() => vi.advanceTimersByTimeAsync(0));
    };
    await succeed("yesterday", "Delete");
    await act(() => vi.advanceTimersByTimeAsync(1500));
    await succeed("last week", "Unarchive");
    fireEvent.click(tab("Recycle Bin"));
    await act(() => vi.advanceTimersByTimeAsync(1500));
    await succeed("yesterday", "Restore");
    expect(screen.getAllByRole("status")).toHaveLength(1);
    await act(() => vi.advanceTimersByTimeAsync(2199));
    expect(noticeShown()).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(noticeShown()).toBe(false);
  });

  it("leaves store, card and menu as they were when the command fails, with no notice", async () => {
    const { user, bridge } = await openArchive();
    bridge.fail("upsert_snippet", "database is locked");
    bridge.fail("delete_snippet", "database is locked");
    const before = useSnippetStore.getState().snippets;
    for (const [text, item, tabName] of [
      ["yesterday", "Unarchive", "Archived"],
      ["in the bin", "Delete Permanently", "Recycle Bin"],
    ]) {
      await user.click(tab(tabName));
      await user.click(more(text));
      const reasons = await collectUnhandledRejections(() => user.click(screen.getByRole("menuitem", { name: item })));
      expect(reasons).toEqual(["database is locked"]);
      expect(openMenus()).toEqual([card(text).querySelector("p")?.textContent]);
      expect(noticeShown()).toBe(false);
      await user.click(more(text));
    }
    expect(useSnippetStore.getState().snippets).toBe(before);
  });
});
