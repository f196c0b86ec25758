import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { holdListWork } from "../../lists/listWork";
import { nativeSnippet, renderApp } from "../../test/renderApp";
import { sidebarWidthStorageKey } from "../snippets/sidebarWidth";

const railWidth = 80;

/** Gives the snippets row a layout: jsdom has none. The row spans the page less the rail. */
function layoutPage(pageWidth: number) {
  const spy = vi.spyOn(HTMLElement.prototype, "getBoundingClientRect");
  spy.mockImplementation(function (this: HTMLElement) {
    const isRow = this.querySelector(":scope > button[aria-label='Resize snippets sidebar']") !== null;
    const width = isRow ? pageWidth - railWidth : 0;
    return { x: railWidth, left: railWidth, y: 0, top: 0, width, height: 720, right: railWidth + width, bottom: 720 } as DOMRect;
  });
  return (width: number) => {
    pageWidth = width;
    act(() => void window.dispatchEvent(new Event("resize")));
  };
}

const sidebarBox = () => screen.getByRole("complementary").parentElement as HTMLElement;
const divider = () => screen.getByRole("button", { name: "Resize snippets sidebar" });

afterEach(() => {
  document.documentElement.removeAttribute("data-theme");
});

describe("application frame", () => {
  it("starts light, with the four rail entries and the initials avatar", async () => {
    await renderApp();
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    const rail = screen.getByRole("navigation");
    expect(within(rail).getAllByRole("button").map((button) => button.textContent)).toEqual([
      "Snippets",
      "Discovery",
      "Archived/\nDeleted",
      "Settings",
    ]);
    expect(within(rail).getByText("QN")).toBeInTheDocument();
  });

  it("draws each other screen once out of view with the list complete, hidden, asking the shell nothing", async () => {
    const notes = Array.from({ length: 150 }, (_, i) => nativeSnippet({ id: `n${i}`, content: `note ${i}` }));
    const cardCount = () => document.querySelector("main")?.querySelectorAll("ul > li").length ?? 0;
    const drawn: { text: string; cards: number }[] = [];
    let release = () => {};
    const watcher = new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) {
          if (node instanceof HTMLElement && node.hasAttribute("inert")) {
            expect(node).toHaveAttribute("aria-hidden", "true");
            drawn.push({ text: node.textContent ?? "", cards: cardCount() });
            // A list at work from here on: the screen drawn goes as ever, the next one waits.
            if (drawn.length === 1) release = holdListWork();
          }
        }
      }
    });
    watcher.observe(document.body, { childList: true, subtree: true });
    const { bridge } = await renderApp({ snippets: notes });
    // Each screen waits for half a second of quiet first.
    const slow = { timeout: 5000 };
    await waitFor(() => expect(drawn).toHaveLength(1), slow);
    await waitFor(() => expect(document.querySelector("[inert]")).toBeNull());
    await new Promise((resolve) => setTimeout(resolve, 700));
    expect(drawn).toHaveLength(1);
    release();
    await waitFor(() => expect(drawn).toHaveLength(3), slow);
    watcher.disconnect();
    expect(drawn.map(({ cards }) => cards)).toEqual([150, 150, 150]);
    expect(drawn[0].text).toContain("Vault");
    expect(drawn[1].text).toContain("No archived snippets yet");
    expect(drawn[2].text).toContain("Theme Mode");
    await waitFor(() => expect(document.querySelector("[inert]")).toBeNull());
    expect(bridge.names()).not.toContain("plugin:app|version");
    expect(screen.getByRole("button", { name: "Snippets" })).toHaveAttribute("aria-current", "page");
  });

  it("mounts the chosen view's screen in place of the snippets screen and keeps the search text", async () => {
    const { user } = await renderApp();
    await user.type(screen.getByPlaceholderText("Search snippets..."), "draft");
    await user.click(screen.getByRole("button", { name: "Settings" }));
    expect(screen.queryByRole("complementary")).toBeNull();
    expect(screen.getByRole("main")).toHaveTextContent("Theme Mode");
    // The screen left is out of the page once its lists are empty.
    await waitFor(() => expect(screen.queryByPlaceholderText("Search snippets...")).toBeNull());
    expect(screen.getByRole("button", { name: "Settings" })).toHaveAttribute("aria-current", "page");
    await user.click(screen.getByRole("button", { name: "Snippets" }));
    expect(screen.getByPlaceholderText("Search snippets...")).toHaveValue("draft");
  });

  it.each([
    // stored value, page width, width shown and stored
    [null, 1120, 256],
    ["not a number", 1120, 256],
    ["900", 1120, 420],
    ["-30", 1120, 220],
    ["300", 640, 220],
  ])("fits the stored width %j to a page %d wide: %d", async (stored, pageWidth, expected) => {
    if (stored !== null) localStorage.setItem(sidebarWidthStorageKey, stored);
    layoutPage(pageWidth);
    await renderApp();
    expect(sidebarBox().style.width).toBe(`${expected}px`);
    expect(localStorage.getItem(sidebarWidthStorageKey)).toBe(String(expected));
  });

  it("lowers the width when the window narrows and does not restore it when it widens", async () => {
    localStorage.setItem(sidebarWidthStorageKey, "400");
    const resize = layoutPage(1120);
    await renderApp();
    expect(sidebarBox().style.width).toBe("400px");
    resize(780); // container 700: upper bound 340
    expect(sidebarBox().style.width).toBe("340px");
    resize(1120);
    expect(sidebarBox().style.width).toBe("340px");
    expect(localStorage.getItem(sidebarWidthStorageKey)).toBe("340");
  });

  it("fits the width again when the snippets screen comes back after a resize on another view", async () => {
    localStorage.setItem(sidebarWidthStorageKey, "420");
    const resize = layoutPage(1120);
    const { user } = await renderApp();
    expect(sidebarBox().style.width).toBe("420px");
    await user.click(screen.getByRole("button", { name: "Settings" }));
    resize(780); // no snippets row while settings is shown
    await user.click(screen.getByRole("button", { name: "Snippets" }));
    expect(sidebarBox().style.width).toBe("340px");
    expect(localStorage.getItem(sidebarWidthStorageKey)).toBe("340");
  });

  it("follows a drag of the divider within bounds and ends it on release", async () => {
    layoutPage(1120);
    await renderApp();
    fireEvent.mouseDown(divider());
    expect(document.body.style.cursor).toBe("col-resize");
    expect(document.body.style.userSelect).toBe("none");
    for (const [pointerX, expected] of [
      [railWidth + 300, 300],
      [2000, 420],
      [0, 220],
    ]) {
      fireEvent.mouseMove(window, { clientX: pointerX });
      expect(sidebarBox().style.width).toBe(`${expected}px`);
    }
    fireEvent.mouseUp(window);
    expect(document.body.style.cursor).toBe("");
    expect(document.body.style.userSelect).toBe("");
    fireEvent.mouseMove(window, { clientX: railWidth + 300 });
    expect(sidebarBox().style.width).toBe("220px");
    expect(localStorage.getItem(sidebarWidthStorageKey)).toBe("220");
  });
});
