import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useSnippetStore } from "../../store";
import { collectUnhandledRejections, nativeSnippet, renderApp } from "../../test/renderApp";

const folders = [
  { id: "f-work", name: "work", created_at: 1 },
  { id: "f-home", name: "Home", created_at: 2 },
];
const seed = {
  folders,
  tags: [
    { name: "beta", created_at: 1 },
    { name: "orphan", created_at: 2 },
  ],
  snippets: [
    nativeSnippet({ id: "a", content: "#beta #alpha", tags: "beta,alpha", folder_id: "f-work", is_todo: true, updated_at: 5 }),
    nativeSnippet({ id: "b", content: "#alpha #10x", tags: "alpha,10x", is_todo: true, is_done: true, is_favorite: true, updated_at: 4 }),
    nativeSnippet({ id: "c", content: "#alpha", tags: "alpha", folder_id: "f-work", is_archived: true, archived_at: Date.now(), is_favorite: true, updated_at: 3 }),
    nativeSnippet({ id: "d", content: "#alpha", tags: "alpha", folder_id: "f-home", deleted_at: 1, is_todo: true, updated_at: 2 }),
  ],
};

const sidebar = () => screen.getByRole("complementary");
/** The sidebar's rows as "label count", in screen order, each with whether it is drawn selected. */
function rows() {
  return [...sidebar().querySelectorAll("button[aria-pressed]")].map((button) => {
    const [label, count] = [...button.querySelectorAll("span")].map((span) => span.textContent);
    return `${label} ${count}${button.getAttribute("aria-pressed") === "true" ? " *" : ""}`;
  });
}

describe("snippets sidebar", () => {
  it("counts active snippets only and lists every known or used tag once, sorted", async () => {
    await renderApp(seed);
    expect(rows()).toEqual([
      "All 2 *",
      "Todo 1",
      "Favorites 1",
      "work 1",
      "Home 0",
      "#10x 1",
      "#alpha 2",
      "#beta 1",
      "#orphan 0",
    ]);
  });

  it("lists every tag of a long load, each with its count", async () => {
    const names = Array.from({ length: 120 }, (_, i) => `t${String(i).padStart(3, "0")}`);
    await renderApp({
      snippets: names.map((name, i) => nativeSnippet({ id: `s${i}`, content: `#${name}`, tags: `${name},t000` })),
    });
    const tagRows = rows().filter((row) => row.startsWith("#"));
    expect(tagRows).toEqual(names.map((name) => `#${name} ${name === "t000" ? 120 : 1}`));
  });

  it("combines a folder or a tag with the filter mode, and a filter click clears both", async () => {
    const { user } = await renderApp(seed);
    const row = (label: string) =>
      within(sidebar()).getByText(label, { selector: "span" }).closest("button") as HTMLButtonElement;

    await user.click(row("Todo"));
    await user.click(row("work"));
    expect(rows().filter((r) => r.endsWith("*"))).toEqual(["Todo 1 *", "work 1 *"]);
    expect(useSnippetStore.getState()).toMatchObject({ filterMode: "todo", activeFolderId: "f-work", activeTag: null });

    await user.click(row("#alpha"));
    expect(useSnippetStore.getState()).toMatchObject({ filterMode: "todo", activeFolderId: null, activeTag: "alpha" });
    await user.click(row("#alpha"));
    expect(useSnippetStore.getState().activeTag).toBeNull();

    await user.click(row("Home"));
    await user.click(row("Home"));
    expect(useSnippetStore.getState().activeFolderId).toBeNull();

    await user.click(row("Favorites"));
    await user.click(row("work"));
    await user.click(row("All"));
    expect(rows().filter((r) => r.endsWith("*"))).toEqual(["All 2 *"]);
    // Counts do not follow the selection.
    expect(rows()).toContain("Todo 1");
  });

  it("shows a new selection's list from its top, and keeps the place while the selection stays", async () => {
    const { user } = await renderApp(seed);
    const row = (label: string) =>
      within(sidebar()).getByText(label, { selector: "span" }).closest("button") as HTMLButtonElement;
    const area = () => screen.getByRole("main").querySelector("ul")!.closest(".overflow-y-auto") as HTMLElement;
    const scrolled = () => {
      area().scrollTop = 500;
      return area();
    };

    const before = scrolled();
    await act(() => useSnippetStore.getState().toggleFlag("b", "isPinned"));
    expect(area()).toBe(before);
    expect(area().scrollTop).toBe(500);

    for (const step of [() => user.click(row("work")), () => user.click(row("#alpha")), () => user.click(row("Todo"))]) {
      scrolled();
      await step();
      expect(area().scrollTop).toBe(0);
    }
    scrolled();
    await user.type(within(sidebar()).getByRole("textbox"), "beta");
    expect(area().scrollTop).toBe(0);
  });

  it("creates folders and tags through their rows, ignoring repeats without a message", async () => {
    const { user, bridge } = await renderApp(seed);
    await user.click(screen.getByTitle("Create folder"));
    const folderInput = screen.getByPlaceholderText("New folder");
    await user.type(folderInput, "  Work {Enter}");
    expect(screen.queryByPlaceholderText("New folder")).toBeNull();
    expect(bridge.names()).not.toContain("upsert_folder");

    await user.click(screen.getByTitle("Create folder"));
    await user.type(screen.getByPlaceholderText("New folder"), "Ideas");
    await user.click(screen.getByPlaceholderText("New folder").nextElementSibling as HTMLElement);
    expect(rows()).toContain("Ideas 0");

    await user.click(screen.getByTitle("Create tag"));
    await user.type(screen.getByPlaceholderText("New tag"), "#Ideas{Enter}");
    expect(rows()).toContain("#ideas 0");
    expect(bridge.db.tags.map((tag) => tag.name)).toContain("ideas");
  });

  it.each([
    ["Create folder", "New folder", "Reading", "Reading 0"],
    ["Create tag", "New tag", "#Later", "#later 0"],
  ])("puts the focus into the new input when %s opens its row", async (button, placeholder, typed, row) => {
    const { user } = await renderApp(seed);
    await user.click(screen.getByTitle(button));
    expect(screen.getByPlaceholderText(placeholder)).toHaveFocus();
    await user.keyboard(`${typed}{Enter}`);
    expect(rows()).toContain(row);
    // The section closed and opened again shows the row without taking the focus.
    await user.click(screen.getByTitle(button));
    await user.keyboard("x");
    const toggle = screen.getByRole("button", { name: placeholder === "New folder" ? "Folders" : "Tags" });
    await user.click(toggle);
    await user.click(toggle);
    expect(screen.getByPlaceholderText(placeholder)).toHaveValue("x");
    expect(toggle).toHaveFocus();
  });

  it("leaves a blank create row as it is and keeps typed text while the row is hidden", async () => {
    const { user } = await renderApp();
    expect(screen.getByText("No folders yet")).toBeInTheDocument();
    expect(screen.getByText("No tags yet")).toBeInTheDocument();
    await user.click(screen.getByTitle("Create tag"));
    const input = screen.getByPlaceholderText("New tag");
    expect(input.nextElementSibling).toBeDisabled();
    await user.type(input, "   {Enter}");
    expect(screen.getByPlaceholderText("New tag")).toHaveValue("   ");

    await user.clear(input);
    await user.type(input, "later");
    await user.click(screen.getByTitle("Create tag"));
    expect(screen.queryByPlaceholderText("New tag")).toBeNull();
    await user.click(screen.getByTitle("Create tag"));
    expect(screen.getByPlaceholderText("New tag")).toHaveValue("later");
  });

  it("leaves an Enter that confirms an input method's candidate to the input method", async () => {
    const { user, bridge } = await renderApp();
    await user.click(screen.getByTitle("Create folder"));
    const input = screen.getByPlaceholderText("New folder");
    await user.type(input, "仕事");
    expect(fireEvent.keyDown(input, { key: "Enter", isComposing: true })).toBe(true);
    expect(fireEvent.keyDown(input, { key: "Enter", keyCode: 229 })).toBe(true);
    expect(bridge.names()).not.toContain("upsert_folder");
    expect(input).toHaveValue("仕事");
    await user.type(input, "{Enter}");
    expect(bridge.db.folders.map((folder) => folder.name)).toEqual(["仕事"]);
  });

  it("keeps the create row and its text when the save is rejected", async () => {
    const { user, bridge } = await renderApp();
    bridge.fail("upsert_folder", "database is locked");
    await user.click(screen.getByTitle("Create folder"));
    const reasons = await collectUnhandledRejections(() => user.type(screen.getByPlaceholderText("New folder"), "Work{Enter}"));
    expect(reasons).toEqual(["database is locked"]);
    expect(screen.getByPlaceholderText("New folder")).toHaveValue("Work");
    expect(screen.getByText("No folders yet")).toBeInTheDocument();
  });
});
