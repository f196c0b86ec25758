import { describe, expect, it } from "vitest";
import { installFakeBridge, nativeSnippet } from "../test/fakeBridge";
import {
  fetchAppVersion,
  fetchFolders,
  fetchSnippets,
  fetchTags,
  invoke,
  noBridgeError,
  removeSnippet,
  saveFolder,
  saveSnippet,
  saveTag,
  type UiSnippet,
} from ".";

const uiSnippet: UiSnippet = {
  id: "s1",
  content: "hello #a #b",
  tags: ["a", "b"],
  folderId: null,
  isPinned: true,
  isFavorite: false,
  isTodo: true,
  isDone: false,
  isArchived: false,
  archivedAt: null,
  deletedAt: null,
  createdAt: 100,
  updatedAt: 200,
};

describe("invoke", () => {
  it("rejects at once with a text when the page has no bridge", async () => {
    await expect(invoke("list_snippets")).rejects.toBe(noBridgeError);
    await expect(fetchSnippets()).rejects.toBe(noBridgeError);
  });

  it("passes name and argument object through and rejects with the native text unchanged", async () => {
    const bridge = installFakeBridge();
    bridge.fail("delete_snippet", "database is locked");
    await expect(removeSnippet("x")).rejects.toBe("database is locked");
    expect(bridge.calls).toEqual([{ name: "delete_snippet", args: { id: "x" } }]);
    await expect(invoke("nope")).rejects.toBe("Command nope not found");
  });

  it.each([
    ["a lone high surrogate at the end", "😀😀".slice(0, 3), "😀\uFFFD"],
    ["a lone low surrogate at the start", "\uDE00x", "\uFFFDx"],
    ["a pair in the wrong order", "\uDE00\uD83D", "\uFFFD\uFFFD"],
    ["two high surrogates before a low one", "\uD83D\uD83D\uDE00", "\uFFFD😀"],
    ["whole pairs", "a😀b", "a😀b"],
  ])("sends %s well-formed, in every text of the arguments", async (_, text, sent) => {
    const bridge = installFakeBridge();
    bridge.on("echo", (args) => args);
    const args = { text, list: [1, text], nested: { deeper: { text } } };
    expect(await invoke("echo", args)).toEqual({ text: sent, list: [1, sent], nested: { deeper: { text: sent } } });
    expect(args.text).toBe(text);
  });

  it("passes arguments without a broken text on as they are, raw bytes included", async () => {
    const seen: Record<string, unknown>[] = [];
    window.quillnestBridge = { invoke: async (_, args) => void seen.push(args) };
    const clean = { snippet: { content: "😀 ok" }, count: 2 };
    const bytes = new Uint8Array([0xd8, 0x3d]);
    await invoke("a", clean);
    await invoke("b", { bytes, text: "\uD800" });
    expect(seen[0]).toBe(clean);
    expect(seen[1].bytes).toBe(bytes);
  });
});

describe("snippet mapping", () => {
  it.each([
    ["", []],
    [",a,,b,", ["a", "b"]],
    ["a, b", ["a", " b"]],
    ["x,x", ["x", "x"]],
  ])("native tags %j become %j", async (tags, expected) => {
    installFakeBridge({ snippets: [nativeSnippet({ id: "s", tags })] });
    const [snippet] = await fetchSnippets();
    expect(snippet.tags).toEqual(expected);
  });

  it("maps a list longer than one task's part whole and in order", async () => {
    const ids = Array.from({ length: 25_001 }, (_, i) => `s${i}`);
    installFakeBridge({ snippets: ids.map((id) => nativeSnippet({ id })) });
    expect((await fetchSnippets()).map((snippet) => snippet.id)).toEqual(ids);
  });

  it("maps every field both ways, nulls included, keys in order and nothing extra", async () => {
    const bridge = installFakeBridge();
    await saveSnippet(uiSnippet);
    await saveSnippet({ ...uiSnippet, id: "s2", tags: [], folderId: "f", archivedAt: 5, deletedAt: 6 });
    const sent = bridge.calls.map((call) => call.args.snippet as Record<string, unknown>);
    expect(Object.keys(sent[0])).toEqual([
      "id",
      "content",
      "tags",
      "folder_id",
      "is_pinned",
      "is_favorite",
      "is_todo",
      "is_done",
      "is_archived",
      "archived_at",
      "deleted_at",
      "created_at",
      "updated_at",
    ]);
    expect(sent[0]).toMatchObject({ tags: "a,b", folder_id: null, archived_at: null, deleted_at: null });
    expect(sent[1]).toMatchObject({ tags: "", folder_id: "f", archived_at: 5, deleted_at: 6 });

    bridge.on("list_snippets", () => [{ ...bridge.db.snippets[0], extra: 1 }]);
    const [back] = await fetchSnippets();
    expect(back).toStrictEqual(uiSnippet);
    expect(Object.keys(back)).toEqual(Object.keys(uiSnippet));
  });
});

describe("folders, tags and the version", () => {
  it("maps created_at and keeps the native order", async () => {
    const bridge = installFakeBridge({
      folders: [
        { id: "f2", name: "Later", created_at: 2 },
        { id: "f1", name: "First", created_at: 1 },
      ],
      tags: [{ name: "t", created_at: 3 }],
    });
    expect(await fetchFolders()).toStrictEqual([
      { id: "f1", name: "First", createdAt: 1 },
      { id: "f2", name: "Later", createdAt: 2 },
    ]);
    expect(await fetchTags()).toStrictEqual([{ name: "t", createdAt: 3 }]);
    await expect(saveFolder({ id: "f3", name: "New", createdAt: 9 })).resolves.toBeUndefined();
    await expect(saveTag({ name: "n", createdAt: 8 })).resolves.toBeUndefined();
    expect(bridge.calls.slice(-2).map((call) => call.args)).toEqual([
      { folder: { id: "f3", name: "New", created_at: 9 } },
      { tag: { name: "n", created_at: 8 } },
    ]);
  });

  it("asks the shell for its version with an empty argument object", async () => {
    const bridge = installFakeBridge();
    bridge.on("plugin:app|version", () => "0.2.0");
    expect(await fetchAppVersion()).toBe("0.2.0");
    expect(bridge.calls).toEqual([{ name: "plugin:app|version", args: {} }]);
  });
});
