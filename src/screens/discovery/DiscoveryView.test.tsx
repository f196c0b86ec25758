import { act, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useSnippetStore } from "../../store";
import { nativeSnippet, renderApp } from "../../test/renderApp";

const now = Date.now();
const seed = {
  snippets: [
    nativeSnippet({ id: "a", content: "one", tags: "kept", updated_at: now }),
    nativeSnippet({ id: "b", content: "two", updated_at: now }),
    nativeSnippet({ id: "c", content: "three", is_archived: true, archived_at: now }),
    nativeSnippet({ id: "d", content: "four", is_archived: true, archived_at: now }),
    nativeSnippet({ id: "e", content: "five", deleted_at: now }),
  ],
  folders: [{ id: "f", name: "Empty folder", created_at: 1 }],
  // "orphan" is used by no snippet any more and still counts.
  tags: [
    { name: "kept", created_at: 1 },
    { name: "orphan", created_at: 2 },
  ],
};

const count = (label: string) => screen.getByText(label, { selector: "main p" }).previousElementSibling?.textContent;
const vaultButton = () => within(screen.getByRole("navigation", { name: "Discovery" })).getAllByRole("button")[0];

describe("discovery page", () => {
  it("counts every snippet in the navigation and only active ones on the Snippets card", async () => {
    const { user } = await renderApp(seed);
    await user.click(screen.getByRole("button", { name: "Discovery" }));
    expect(vaultButton()).toHaveTextContent("5 items saved");
    expect([count("Snippets"), count("Folders"), count("Tags")]).toEqual(["2", "1", "2"]);

    // The counts follow store changes at once.
    await act(() => useSnippetStore.getState().archiveSnippet("a"));
    expect(count("Snippets")).toBe("1");
    expect(vaultButton()).toHaveTextContent("5 items saved");
  });

  it("reads 0 with an empty store, and 1 in the plural wording", async () => {
    const { user } = await renderApp();
    await user.click(screen.getByRole("button", { name: "Discovery" }));
    expect(vaultButton()).toHaveTextContent("0 items saved");
    expect([count("Snippets"), count("Folders"), count("Tags")]).toEqual(["0", "0", "0"]);
    await act(() => useSnippetStore.getState().addSnippetFromText("first"));
    expect(vaultButton()).toHaveTextContent("1 items saved");
  });

  it("keeps the chosen section across a visit to another view", async () => {
    const { user } = await renderApp(seed);
    await user.click(screen.getByRole("button", { name: "Discovery" }));
    await user.click(screen.getByRole("button", { name: /^Books/ }));
    expect(screen.getByText("Bookshelf coming soon")).toBeInTheDocument();
    expect(within(screen.getByRole("main")).queryAllByRole("button")).toHaveLength(0);
    await user.click(screen.getByRole("button", { name: "Settings" }));
    await user.click(screen.getByRole("button", { name: "Discovery" }));
    expect(screen.getByText("Highlight sync")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: /^Books/ })).toHaveAttribute("aria-current", "page");
  });
});
