import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useSnippetStore } from "../../store";
import { textAfterSave } from "./QuickSaveBox";
import { collectUnhandledRejections, renderApp } from "../../test/renderApp";

const box = () => screen.getByPlaceholderText("Type a snippet to save here, supports #tags...");
const sendButton = () => box().nextElementSibling as HTMLButtonElement;
const saved = () => useSnippetStore.getState().snippets.map((s) => s.content);

describe("quick-save box", () => {
  it.each([
    // send setting, chord typed after "note", saved?, text left in the box
    ["shift-enter", "{Enter}", false, "note\n"],
    ["shift-enter", "{Shift>}{Enter}{/Shift}", true, ""],
    ["shift-enter", "{Control>}{Shift>}{Enter}{/Shift}{/Control}", true, ""],
    ["enter", "{Enter}", true, ""],
    ["enter", "{Shift>}{Enter}{/Shift}", false, "note\n"],
    ["enter", "{Control>}{Enter}{/Control}", true, ""],
    ["enter", "{Alt>}{Enter}{/Alt}", true, ""],
  ])("with %s, %s sends: %s", async (sendShortcut, chord, sends, left) => {
    const { user } = await renderApp({}, { settings: { sendShortcut } });
    await user.type(box(), `note${chord}`);
    expect(saved()).toEqual(sends ? ["note"] : []);
    expect(box()).toHaveValue(left);
  });

  it.each([
    ["flagged as composing", { isComposing: true }],
    ["reported with key code 229", { keyCode: 229 }],
  ])("leaves an Enter that confirms an input method's candidate alone when it is %s", async (_, init) => {
    const { user, bridge } = await renderApp({}, { settings: { sendShortcut: "enter" } });
    await user.type(box(), "にほんご");
    for (const shiftKey of [false, true]) {
      // fireEvent answers false when the page suppressed the key's default action.
      expect(fireEvent.keyDown(box(), { key: "Enter", shiftKey, ...init })).toBe(true);
    }
    expect(bridge.names()).not.toContain("upsert_snippet");
    expect(box()).toHaveValue("にほんご");
    expect(fireEvent.keyDown(box(), { key: "Enter" })).toBe(false);
    await screen.findByText("にほんご", { selector: "li p" });
  });

  it("saves the text without surrounding blank lines, into the selected folder, at the top", async () => {
    const { user, bridge } = await renderApp({
      folders: [{ id: "f1", name: "Inbox", created_at: 1 }],
    });
    await user.click(screen.getByText("Inbox", { selector: "span" }));
    await user.type(box(), "{Enter}{Enter}  line one{Enter}{Enter}line two #Todo {Enter}");
    await user.keyboard("{Shift>}{Enter}{/Shift}");
    expect(bridge.db.snippets).toHaveLength(1);
    expect(bridge.db.snippets[0]).toMatchObject({ content: "line one\n\nline two #Todo", tags: "todo", folder_id: "f1" });
    expect(screen.getByRole("main").querySelector("li p")?.textContent).toBe("line one\n\nline two #Todo");
  });

  it("does nothing for a blank box and enables the button on the first visible character", async () => {
    const { user, bridge } = await renderApp({}, { settings: { sendShortcut: "enter" } });
    expect(sendButton()).toBeDisabled();
    await user.type(box(), "  {Shift>}{Enter}{/Shift} ");
    expect(sendButton()).toBeDisabled();
    await user.type(box(), "{Enter}");
    expect(box()).toHaveValue("  \n ");
    expect(bridge.names()).not.toContain("upsert_snippet");
    await user.type(box(), "x");
    expect(sendButton()).toBeEnabled();
    await user.click(sendButton());
    expect(saved()).toEqual(["x"]);
    expect(box()).toHaveValue("");
  });

  it("keeps the text in the box when the save is rejected", async () => {
    const { user, bridge } = await renderApp();
    bridge.fail("upsert_snippet", "database is locked");
    await user.type(box(), "keep me");
    const reasons = await collectUnhandledRejections(() => user.click(sendButton()));
    expect(reasons).toEqual(["database is locked"]);
    expect(box()).toHaveValue("keep me");
    expect(saved()).toEqual([]);
  });

  it("saves a text cut inside an emoji, the broken half replaced", async () => {
    const { user, bridge } = await renderApp();
    await user.click(box());
    await user.paste(`${"😀😀".slice(0, 3)} #ok`);
    await user.click(sendButton());
    expect(bridge.db.snippets).toMatchObject([{ content: "😀\uFFFD #ok", tags: "ok" }]);
    expect(box()).toHaveValue("");
  });

  it("keeps what was typed while the save was in flight and removes only the sent text", async () => {
    const { user, bridge } = await renderApp();
    const release = bridge.hold("upsert_snippet");
    await user.type(box(), "first{Shift>}{Enter}{/Shift}");
    await user.type(box(), "{Enter}second");
    await act(release);
    expect(saved()).toEqual(["first"]);
    expect(box()).toHaveValue("\nsecond");
  });

  it.each([
    // box when the save answered, text sent, box afterwards
    ["note", "note", ""],
    ["\n note \n", "note", ""],
    ["note and more", "note", " and more"],
    ["  note\nmore", "note", "\nmore"],
    ["", "note", ""],
    ["changed note", "note", "changed note"],
    ["not", "note", "not"],
  ])("the box holding %j after %j was saved keeps %j", (current, sent, left) => {
    expect(textAfterSave(current, sent)).toBe(left);
  });

  it("shows the fixed header label whatever the selection", async () => {
    const { user } = await renderApp();
    await user.click(screen.getByText("Favorites", { selector: "span" }));
    expect(screen.getByRole("banner")).toHaveTextContent(/^Text$/);
  });
});
