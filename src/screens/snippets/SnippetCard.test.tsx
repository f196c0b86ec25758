import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { createRoot } from "react-dom/client";
import { describe, expect, it, vi } from "vitest";
import { App } from "../frame/App";
import { I18nProvider } from "../../i18n";
import { AppSettingsProvider } from "../../settings";
import { useSnippetStore } from "../../store";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { collectUnhandledRejections, nativeSnippet, renderAfterFailedLoad, renderApp, settingsSettled } from "../../test/renderApp";

const day = 24 * 60 * 60 * 1000;

const cards = () => [...screen.getByRole("main").querySelectorAll(":scope > div > div > div > ul > li")] as HTMLElement[];
const cardTexts = () => cards().map((card) => card.querySelector("p")?.textContent);
function card(text: string) {
  const found = cards().find((item) => item.textContent?.includes(text));
  if (!found) throw new Error(`no card with ${text}`);
  return found;
}
/** A card's toolbar button, after the pointer has come over the card (which builds the toolbar). */
function toolbarButton(text: string, selector: string) {
  fireEvent.mouseEnter(card(text));
  return card(text).querySelector(selector) as HTMLElement;
}
const flagButton = (text: string, flag: string) => toolbarButton(text, `button[data-flag=${flag}]`);
const moreButton = (text: string) => toolbarButton(text, "button[aria-expanded]");

const twoLines = "first line with `ticks`\nsecond line #work";
const seed = {
  snippets: [
    nativeSnippet({ id: "new", content: "made today", created_at: 10 * day, updated_at: 10 * day }),
    nativeSnippet({ id: "old", content: twoLines, tags: "work", created_at: 3 * day, updated_at: 3 * day }),
    nativeSnippet({ id: "fav", content: "a <b>bold</b> claim", is_favorite: true, created_at: 1 * day, updated_at: 1 * day }),
  ],
};

describe("snippet list and card", () => {
  it("shows pinned snippets first and moves a card into the pinned group when pinned", async () => {
    const { user, bridge } = await renderApp(seed);
    expect(cardTexts()).toEqual(["made today", twoLines, "a <b>bold</b> claim"]);
    // Text stays text: no markup is made from it.
    expect(card("claim").querySelector("b")).toBeNull();
    expect(within(card("second line")).getByText("#work")).toBeInTheDocument();
    expect(card("second line").querySelector("button")).toBeNull();

    await user.click(flagButton("second line", "isPinned"));
    expect(cardTexts()).toEqual([twoLines, "made today", "a <b>bold</b> claim"]);
    expect(flagButton("second line", "isPinned")).toHaveAttribute("aria-pressed", "true");
    expect(bridge.db.snippets.find((s) => s.id === "old")?.is_pinned).toBe(true);

    await user.click(flagButton("made today", "isTodo"));
    await user.click(flagButton("made today", "isFavorite"));
    expect(
      ["isPinned", "isFavorite", "isTodo"].map((flag) => flagButton("made today", flag).getAttribute("aria-pressed")),
    ).toEqual(["false", "true", "true"]);
    expect(cardTexts()[1]).toBe("made today");
  });

  it("draws one chip per stored tag in order, a repeated name included, and keeps them on edit", async () => {
    const errors = vi.spyOn(console, "error");
    const { user } = await renderApp({
      snippets: [nativeSnippet({ id: "rep", content: "#x #y", tags: "x,x,y", created_at: 1, updated_at: 1 })],
    });
    const chips = () => [...card("#x #y").querySelectorAll("p + div > span")].map((chip) => chip.textContent);
    expect(chips()).toEqual(["#x", "#x", "#y"]);
    await user.click(moreButton("#x #y"));
    await user.click(screen.getByRole("menuitem", { name: "Edit" }));
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(chips()).toEqual(["#x", "#y"]);
    expect(errors).not.toHaveBeenCalled();
  });

  it("draws a card's text and chips alike before and after its toolbar is built, in the same element", async () => {
    const cases = [
      { id: "a", content: 'a <b>bold</b> & "quoted" claim', tags: "x,<y>" },
      { id: "b", content: "carriage\rreturn, then\r\nboth", tags: "line\rbreak,a&b" },
      { id: "c", content: "nul\0inside", tags: "" },
      { id: "d", content: "plain name with a nul tag", tags: "ok,n\0ul" },
    ];
    await renderApp({
      snippets: cases.map(({ id, content, tags }, index) => nativeSnippet({ id, content, tags, created_at: index, updated_at: index })),
    });
    for (const { content, tags } of cases) {
      const before = card(content);
      const markup = before.innerHTML;
      expect(before.querySelector("p")?.textContent).toBe(content);
      expect([...before.querySelectorAll("p + div > span")].map((chip) => chip.textContent)).toEqual(
        tags === "" ? [] : tags.split(",").map((name) => `#${name}`),
      );
      fireEvent.mouseEnter(before);
      expect(card(content)).toBe(before);
      const toolbar = before.firstElementChild!;
      expect(toolbar.querySelector("button[data-flag]")).not.toBeNull();
      expect(before.innerHTML).toBe(toolbar.outerHTML + markup);
    }
  });

  it("drops a card that no longer passes the favourites filter once the toggle is saved", async () => {
    const { user } = await renderApp(seed);
    await user.click(screen.getByText("Favorites", { selector: "span" }));
    expect(cardTexts()).toEqual(["a <b>bold</b> claim"]);
    await user.click(flagButton("claim", "isFavorite"));
    expect(cards()).toEqual([]);
    expect(screen.getByText("No snippets yet. Try sending a text snippet from the input bar below.")).toBeInTheDocument();
  });

  it.each([
    ["Copy", twoLines],
    ["Copy Markdown", "```text\nfirst line with `ticks`\nsecond line #work\n```"],
  ])("%s writes the stored text to the clipboard and closes the menu", async (item, expected) => {
    const { user } = await renderApp(seed);
    await user.click(moreButton("second line"));
    await user.click(within(card("second line")).getByRole("menuitem", { name: item }));
    expect(await navigator.clipboard.readText()).toBe(expected);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("saves an edit trimmed, refuses a blank one and restores the text on cancel", async () => {
    const { user, bridge } = await renderApp(seed);
    await user.click(moreButton("made today"));
    await user.click(screen.getByRole("menuitem", { name: "Edit" }));
    expect(screen.queryByRole("menu")).toBeNull();
    const editor = within(card("Cancel")).getByRole("textbox");
    expect(editor).toHaveValue("made today");

    await user.clear(editor);
    await user.type(editor, "   ");
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(bridge.names()).not.toContain("upsert_snippet");
    expect(editor).toBeInTheDocument();

    await user.type(editor, "rewritten #Fresh  ");
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.queryByRole("button", { name: "Save" })).toBeNull();
    expect(cardTexts()[0]).toBe("rewritten #Fresh");
    expect(within(card("rewritten")).getByText("#fresh")).toBeInTheDocument();
    expect(screen.getByText("#fresh", { selector: "aside span" })).toBeInTheDocument();

    // Opened again, the editor shows the text as last typed, blanks included; Cancel puts back the stored text.
    await user.click(moreButton("rewritten"));
    await user.click(screen.getByRole("menuitem", { name: "Edit" }));
    const reopened = within(card("Cancel")).getByRole("textbox");
    expect(reopened).toHaveValue("   rewritten #Fresh  ");
    await user.type(reopened, "discarded");
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    await user.click(moreButton("rewritten"));
    await user.click(screen.getByRole("menuitem", { name: "Edit" }));
    expect(within(card("Cancel")).getByRole("textbox")).toHaveValue("rewritten #Fresh");
  });

  it.each([
    ["Archive", (s: { is_archived: boolean; deleted_at: number | null }) => s.is_archived],
    ["Delete", (s: { is_archived: boolean; deleted_at: number | null }) => s.deleted_at !== null],
  ])("%s takes the card off the list at once", async (item, stored) => {
    const { user, bridge } = await renderApp(seed);
    await user.click(moreButton("made today"));
    await user.click(screen.getByRole("menuitem", { name: item }));
    expect(cardTexts()).toEqual([twoLines, "a <b>bold</b> claim"]);
    expect(stored(bridge.db.snippets.find((s) => s.id === "new")!)).toBe(true);
  });

  it("leaves the menu and the editor open when their command is rejected", async () => {
    const { user, bridge } = await renderApp(seed);
    bridge.fail("upsert_snippet", "disk I/O error");

    await user.click(moreButton("made today"));
    let reasons = await collectUnhandledRejections(() =>
      user.click(screen.getByRole("menuitem", { name: "Archive" })),
    );
    expect(reasons).toEqual(["disk I/O error"]);
    expect(within(card("made today")).getByRole("menu")).toBeInTheDocument();

    await user.click(screen.getByRole("menuitem", { name: "Edit" }));
    const editor = within(card("Cancel")).getByRole("textbox");
    await user.type(editor, " and more");
    reasons = await collectUnhandledRejections(() => user.click(screen.getByRole("button", { name: "Save" })));
    expect(reasons).toEqual(["disk I/O error"]);
    expect(editor).toHaveValue("made today and more");
    expect(within(card("Cancel")).queryByText("made today", { selector: "p" })).toBeNull();
  });

  it("keeps a card's menu, editor and typed text when a pin moves it far up a long list, but not after it left", async () => {
    const many = Array.from({ length: 130 }, (_, i) =>
      nativeSnippet({ id: `n${i}`, content: `note number ${i}`, created_at: (100 - i) * day, updated_at: (100 - i) * day }),
    );
    const { user } = await renderApp({ snippets: many });
    await waitFor(() => expect(cards()).toHaveLength(130));

    await user.click(moreButton("note number 129"));
    await user.click(screen.getByRole("menuitem", { name: "Edit" }));
    await user.type(within(card("Cancel")).getByRole("textbox"), " typed");
    await user.click(moreButton("Cancel"));
    await user.click(flagButton("Cancel", "isPinned"));
    expect(cards()[0]).toBe(card("Cancel"));
    expect(within(cards()[0]).getByRole("textbox")).toHaveValue("note number 129 typed");
    expect(within(cards()[0]).getByRole("menu")).toBeInTheDocument();

    const search = screen.getByPlaceholderText("Search snippets...");
    await user.type(search, "nothing like it");
    await waitFor(() => expect(cards()).toHaveLength(0));
    await user.clear(search);
    await waitFor(() => expect(cards()).toHaveLength(130));
    expect(cardTexts()[0]).toBe("note number 129");
    expect(within(cards()[0]).queryByRole("menu")).toBeNull();
  });

  it("moves only the pinned card in the page when a pin takes it up past many others, keeping the focus, and unpins it back", async () => {
    const many = Array.from({ length: 40 }, (_, i) =>
      nativeSnippet({ id: `n${i}`, content: `note number ${i}`, created_at: (100 - i) * day, updated_at: (100 - i) * day }),
    );
    const { user } = await renderApp({ snippets: many });
    await waitFor(() => expect(cards()).toHaveLength(40));
    const others = cards().filter((item) => !item.textContent?.includes("number 30"));
    const added: Node[] = [];
    const observer = new MutationObserver((records) => records.forEach((record) => added.push(...record.addedNodes)));
    observer.observe(screen.getByRole("main"), { childList: true, subtree: true });

    await user.click(flagButton("note number 30", "isPinned"));
    await waitFor(() => expect(cardTexts()[0]).toBe("note number 30"));
    observer.takeRecords().forEach((record) => added.push(...record.addedNodes));
    // The other cards kept their elements and were not put back into the page.
    expect(added.filter((node) => others.includes(node as HTMLElement))).toEqual([]);
    expect(cards().filter((item) => item !== cards()[0])).toEqual(others);
    // The button pressed keeps the focus, in the card's new element.
    expect(document.activeElement).toBe(cards()[0].querySelector("[data-flag=isPinned]"));
    expect(flagButton("note number 30", "isPinned")).toHaveAttribute("aria-pressed", "true");

    await user.click(flagButton("note number 30", "isPinned"));
    await waitFor(() => expect(cardTexts()[30]).toBe("note number 30"));
    expect(cardTexts()).toEqual(many.map((_, i) => `note number ${i}`));
    expect(document.activeElement).toBe(cards()[30].querySelector("[data-flag=isPinned]"));
    observer.disconnect();
  });

  it("draws note text at the text size of the settings", async () => {
    await renderApp(seed, { settings: { textSize: 20 } });
    const list = screen.getByRole("main").querySelector(":scope > div > div") as HTMLElement;
    expect(list.style.getPropertyValue("--note-text-size")).toBe("20px");
    expect(screen.getByPlaceholderText("Type a snippet to save here, supports #tags...")).toHaveStyle({ fontSize: "20px" });
  });

  it("says it is loading from its first frame until the lists answer, and never that there are none", async () => {
    // Rendered as the shipped page is, outside act() and without strict mode's extra effect runs:
    // the document is seen each time the script yields, which is when the web view may paint.
    // (The real-window test checks the same on the web view's own timing.)
    const environment = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    environment.IS_REACT_ACT_ENVIRONMENT = false;
    useSnippetStore.reset();
    const bridge = installFakeBridge(seed);
    const release = bridge.hold("list_snippets");
    const seen: string[] = [];
    const observer = new MutationObserver(() => seen.push(document.body.textContent ?? ""));
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    const root = createRoot(document.body.appendChild(document.createElement("div")));
    try {
      root.render(
        <I18nProvider>
          <AppSettingsProvider>
            <App />
          </AppSettingsProvider>
        </I18nProvider>,
      );
      const frames = () => seen.filter((text) => text !== "");
      await waitFor(() => expect(frames().length).toBeGreaterThan(0));
      expect(frames()[0]).toContain("Loading snippets...");
      expect(bridge.names()).toEqual(["list_snippets", "list_folders", "list_tags"]);
      await release();
      await waitFor(() => expect(document.body.textContent).toContain("made today"));
      expect(seen.filter((text) => text.includes("No snippets yet"))).toEqual([]);
      await settingsSettled();
    } finally {
      observer.disconnect();
      root.unmount();
      environment.IS_REACT_ACT_ENVIRONMENT = true;
    }
  });

  it.each([
    ["list_snippets fails", (bridge: FakeBridge) => bridge.fail("list_snippets", "disk I/O error"), "disk I/O error"],
    ["list_folders fails", (bridge: FakeBridge) => bridge.fail("list_folders", "disk I/O error"), "disk I/O error"],
    ["the page has no bridge", () => delete window.quillnestBridge, "Quillnest bridge is not available"],
  ])("says the notes could not be loaded, and why, when %s at start", async (_, prepare, text) => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const reasons = await collectUnhandledRejections(async () => {
      await renderApp(seed, { waitForLoad: false, prepare });
      await screen.findByText(`Your snippets could not be loaded: ${text}`);
    });
    expect(reasons).toEqual([text]);
    expect(screen.queryByText("Loading snippets...")).toBeNull();
    expect(screen.queryByText(/^No snippets yet/)).toBeNull();
    expect(screen.queryByText("No folders yet")).toBeNull();
    expect(screen.queryByText("No tags yet")).toBeNull();
    expect(errors).toHaveBeenCalledWith("Failed to load snippets", text);
    await settingsSettled();
  });

  it("shows a note saved after a failed load beside the notice that the rest could not be loaded", async () => {
    await renderAfterFailedLoad(seed, (user) =>
      user.type(
        screen.getByPlaceholderText("Type a snippet to save here, supports #tags..."),
        "saved after all{Shift>}{Enter}{/Shift}",
      ),
    );
    await screen.findByText("saved after all");
    expect(screen.getByText("Your snippets could not be loaded: disk I/O error")).toBeInTheDocument();
    await settingsSettled();
  });

  it("shows the notes when a purge delete fails at start, and leaves the expired one for the next start", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const expired = nativeSnippet({ id: "gone", content: "expired", is_archived: true, archived_at: 0 });
    const reasons = await collectUnhandledRejections(async () => {
      const { bridge } = await renderApp(
        { snippets: [...seed.snippets, expired] },
        { prepare: (bridge) => bridge.fail("delete_snippet", "database is locked") },
      );
      expect(bridge.db.snippets.map((s) => s.id)).toContain("gone");
    });
    expect(reasons).toEqual([]);
    expect(cardTexts()).toEqual(["made today", twoLines, "a <b>bold</b> claim"]);
    expect(errors).toHaveBeenCalledWith("Failed to purge expired archives; they are kept until the next start", [
      { id: "gone", error: "database is locked" },
    ]);
  });
});
