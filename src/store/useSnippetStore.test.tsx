import { StrictMode, useEffect } from "react";
import { render, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { noBridgeError, type NativeSnippet, type UiSnippet } from "../bridge";
import { installFakeBridge, nativeSnippet, type FakeBridge } from "../test/fakeBridge";
import { archiveRetentionMs } from "./snippetState";
import { createSnippetStore } from "./useSnippetStore";

const NOW = 1_700_000_000_000;
const uuidV4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

type Store = ReturnType<typeof createSnippetStore>;

function row(id: string, fields: Partial<NativeSnippet> = {}): NativeSnippet {
  return nativeSnippet({ id, content: id, created_at: 1, updated_at: 1, ...fields });
}

async function loadedStore(seed: Parameters<typeof installFakeBridge>[0] = {}): Promise<[Store, FakeBridge]> {
  const bridge = installFakeBridge(seed);
  const store = createSnippetStore();
  await store.getState().init();
  bridge.calls.length = 0;
  return [store, bridge];
}

const sentSnippet = (bridge: FakeBridge, index = 0) => bridge.calls[index].args.snippet as NativeSnippet;

beforeEach(() => {
  vi.spyOn(Date, "now").mockReturnValue(NOW);
});

describe("init", () => {
  it("loads the three lists, purging only archives whose 30 days have run out", async () => {
    const bridge = installFakeBridge({
      snippets: [
        row("expired", { is_archived: true, archived_at: NOW - archiveRetentionMs, updated_at: 9 }),
        row("kept", { is_archived: true, archived_at: NOW - archiveRetentionMs + 1, updated_at: 8 }),
        row("future", { is_archived: true, archived_at: NOW + 1000, updated_at: 7 }),
        row("binned", { is_archived: true, archived_at: 0, deleted_at: 5, updated_at: 6 }),
        row("active", { updated_at: 5 }),
      ],
      folders: [{ id: "f", name: "F", created_at: 1 }],
      tags: [{ name: "t", created_at: 1 }],
    });
    const store = createSnippetStore();
    store.getState().setActiveTag("t");
    const running = store.getState().init();
    expect(store.getState().loading).toBe(true);
    await running;

    expect(bridge.names()).toEqual(["list_snippets", "list_folders", "list_tags", "delete_snippet"]);
    expect(bridge.calls[3].args).toEqual({ id: "expired" });
    const state = store.getState();
    expect(state.loading).toBe(false);
    expect(state.activeTag).toBe("t");
    expect(state.snippets.map((s) => s.id)).toEqual(["kept", "future", "binned", "active"]);
    expect(state.snippets[2]).toMatchObject({ isArchived: false, archivedAt: null, deletedAt: 5 });
    expect(state.folders).toEqual([{ id: "f", name: "F", createdAt: 1 }]);
    expect(state.tags).toEqual([{ name: "t", createdAt: 1 }]);
  });

  it("shows the loaded lists first and sends the purge deletes only after the next paint", async () => {
    const bridge = installFakeBridge({
      snippets: [row("old", { is_archived: true, archived_at: 0 }), row("active")],
    });
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((frame) => frames.push(frame));
    const store = createSnippetStore();
    const running = store.getState().init();
    await vi.waitFor(() => expect(frames).toHaveLength(1));
    expect(store.getState()).toMatchObject({ loading: false, snippets: [expect.objectContaining({ id: "active" })] });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(bridge.names()).toEqual(["list_snippets", "list_folders", "list_tags"]);
    frames[0](0);
    await running;
    expect(bridge.calls[3]).toEqual({ name: "delete_snippet", args: { id: "old" } });
    expect(bridge.db.snippets.map((s) => s.id)).toEqual(["active"]);
  });

  it("keeps four purge deletes in flight at a time, so a command sent meanwhile waits for a few", async () => {
    const expired = Array.from({ length: 10 }, (_, i) => row(`old${i}`, { is_archived: true, archived_at: 0 }));
    const bridge = installFakeBridge({ snippets: [...expired, row("active")] });
    const release = bridge.hold("delete_snippet");
    const store = createSnippetStore();
    const running = store.getState().init();
    await vi.waitFor(() => expect(bridge.names()).toContain("delete_snippet"));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(bridge.names().filter((name) => name === "delete_snippet")).toHaveLength(4);
    await release();
    await running;
    expect(bridge.names().filter((name) => name === "delete_snippet")).toHaveLength(10);
    expect(bridge.db.snippets.map((s) => s.id)).toEqual(["active"]);
  });

  it("keeps a snippet whose purge delete fails to the next start, writes it to the console and changes nothing else", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const bridge = installFakeBridge({
      snippets: [
        row("stuck", { is_archived: true, archived_at: 0 }),
        row("gone", { is_archived: true, archived_at: 0 }),
        row("active"),
      ],
    });
    bridge.on("delete_snippet", ({ id }) => {
      if (id === "stuck") throw "database is locked";
      bridge.db.snippets = bridge.db.snippets.filter((s) => s.id !== id);
      return null;
    });
    const store = createSnippetStore();
    await store.getState().init();
    expect(store.getState()).toMatchObject({ loading: false, loadError: null });
    expect(store.getState().snippets.map((s) => s.id)).toEqual(["active"]);
    expect(bridge.db.snippets.map((s) => s.id)).toEqual(["stuck", "active"]);
    expect(errors).toHaveBeenCalledWith("Failed to purge expired archives; they are kept until the next start", [
      { id: "stuck", error: "database is locked" },
    ]);
  });

  it.each([
    ["list_snippets fails", "list_snippets", "disk I/O error"],
    ["list_tags fails", "list_tags", "disk I/O error"],
    ["the page has no bridge", null, noBridgeError],
  ])("ends the loading with empty lists, the failure's text and a console error when %s", async (_, command, text) => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const bridge = installFakeBridge({ snippets: [row("old", { is_archived: true, archived_at: 0 }), row("a")] });
    if (command) bridge.fail(command, text);
    else delete window.quillnestBridge;
    const store = createSnippetStore();
    await expect(store.getState().init()).rejects.toBe(text);
    expect(store.getState()).toMatchObject({ loading: false, loadError: text, snippets: [], folders: [], tags: [] });
    expect(errors).toHaveBeenCalledWith("Failed to load snippets", text);
    expect(bridge.names()).not.toContain("delete_snippet");
  });

  it("takes the lists read ahead, asking once, and puts them in place after the loading frame is painted", async () => {
    const bridge = installFakeBridge({ snippets: [row("a")] });
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((frame) => frames.push(frame));
    const store = createSnippetStore();
    store.getState().readAhead();
    await vi.waitFor(() => expect(bridge.names()).toEqual(["list_snippets", "list_folders", "list_tags"]));
    await new Promise((resolve) => setTimeout(resolve, 20));
    const running = store.getState().init();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(store.getState()).toMatchObject({ loading: true, snippets: [] });
    expect(frames).toHaveLength(1);
    frames[0](0);
    await running;
    expect(store.getState()).toMatchObject({ loading: false, snippets: [expect.objectContaining({ id: "a" })] });
    expect(bridge.names()).toEqual(["list_snippets", "list_folders", "list_tags"]);
  });

  it("puts the lists read ahead in place at once in a hidden page, which paints no frame", async () => {
    installFakeBridge({ snippets: [row("a")] });
    vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    const frames = vi.spyOn(window, "requestAnimationFrame").mockImplementation(() => 0);
    const store = createSnippetStore();
    store.getState().readAhead();
    await store.getState().init();
    expect(store.getState()).toMatchObject({ loading: false, snippets: [expect.objectContaining({ id: "a" })] });
    expect(frames).not.toHaveBeenCalled();
  });

  it("leaves a read ahead that failed to init, which reports it", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const bridge = installFakeBridge({ snippets: [row("a")] });
    bridge.fail("list_snippets", "disk I/O error");
    const store = createSnippetStore();
    store.getState().readAhead();
    await new Promise((resolve) => setTimeout(resolve, 20));
    await expect(store.getState().init()).rejects.toBe("disk I/O error");
    expect(store.getState()).toMatchObject({ loading: false, loadError: "disk I/O error", snippets: [] });
    expect(errors).toHaveBeenCalledWith("Failed to load snippets", "disk I/O error");
  });

  it("loads and purges once when strict mode mounts the caller twice", async () => {
    const bridge = installFakeBridge({ snippets: [row("old", { is_archived: true, archived_at: 0 })] });
    const store = createSnippetStore();
    function Starter() {
      const init = store((s) => s.init);
      useEffect(() => {
        void init();
      }, [init]);
      return null;
    }
    render(
      <StrictMode>
        <Starter />
      </StrictMode>,
    );
    await waitFor(() => expect(store.getState().loading).toBe(false));
    expect(bridge.names()).toEqual(["list_snippets", "list_folders", "list_tags", "delete_snippet"]);
  });
});

describe("creating and editing snippets", () => {
  it("files a new snippet into the active folder, at the front, with its tags learnt", async () => {
    const [store, bridge] = await loadedStore({ snippets: [row("old")], tags: [{ name: "a", created_at: 1 }] });
    store.getState().setActiveFolderId("f1");
    await store.getState().addSnippetFromText("note #A #b #a");

    const [created, old] = store.getState().snippets;
    expect(old.id).toBe("old");
    expect(created).toMatchObject({ content: "note #A #b #a", tags: ["a", "b"], folderId: "f1" });
    expect(created.id).toMatch(uuidV4);
    expect(created.createdAt).toBe(NOW);
    expect(created.updatedAt).toBe(NOW);
    expect(sentSnippet(bridge)).toMatchObject({ id: created.id, tags: "a,b", folder_id: "f1", is_archived: false });
    expect(store.getState().tags.map((t) => t.name)).toEqual(["a", "b"]);
  });

  it("sends a second quick save while the first is in flight as a snippet of its own", async () => {
    const [store, bridge] = await loadedStore();
    const release = bridge.hold("upsert_snippet");
    const first = store.getState().addSnippetFromText("same");
    const second = store.getState().addSnippetFromText("same");
    expect(bridge.names()).toEqual(["upsert_snippet", "upsert_snippet"]);
    await release();
    await Promise.all([first, second]);
    const ids = store.getState().snippets.map((s) => s.id);
    expect(new Set(ids).size).toBe(2);
  });

  it("re-extracts tags on edit, normalises the state and keeps dropped names in the tag list", async () => {
    const [store, bridge] = await loadedStore({ snippets: [row("s", { content: "#one", tags: "one" })] });
    await store.getState().addSnippetFromText("#one");
    const edited: UiSnippet = { ...store.getState().snippets[1], content: "now #two", isArchived: true };
    vi.mocked(Date.now).mockReturnValue(NOW + 5);
    // What runs alongside the update finds the store already holding the saved record.
    const alongside = vi.fn(() => store.getState().snippets[1].content);
    await store.getState().updateSnippet(edited, alongside);

    const saved = store.getState().snippets[1];
    expect(saved).toMatchObject({ id: "s", tags: ["two"], isArchived: true, archivedAt: NOW + 5, updatedAt: NOW + 5 });
    expect(sentSnippet(bridge, 1)).toMatchObject({ id: "s", tags: "two", archived_at: NOW + 5 });
    expect(store.getState().tags.map((t) => t.name)).toEqual(["one", "two"]);
    expect(alongside).toHaveBeenCalledTimes(1);
    expect(alongside).toHaveReturnedWith("now #two");
  });

  it("runs nothing alongside an edit whose save fails", async () => {
    const [store, bridge] = await loadedStore({ snippets: [row("s")] });
    bridge.fail("upsert_snippet", "disk full");
    const alongside = vi.fn();
    await expect(store.getState().updateSnippet({ ...store.getState().snippets[0], content: "x" }, alongside)).rejects.toBe("disk full");
    expect(alongside).not.toHaveBeenCalled();
  });
});

describe("state moves", () => {
  const seed = {
    snippets: [
      row("active"),
      row("archived", { is_archived: true, archived_at: NOW - 10 }),
      row("binned", { deleted_at: NOW - 10 }),
    ],
  };

  it.each([
    ["archiveSnippet", "active", { isArchived: true, archivedAt: NOW, deletedAt: null }],
    ["unarchiveSnippet", "archived", { isArchived: false, archivedAt: null, deletedAt: null }],
    ["deleteSnippet", "archived", { isArchived: false, archivedAt: null, deletedAt: NOW }],
    ["restoreSnippet", "binned", { isArchived: false, archivedAt: null, deletedAt: null }],
  ] as const)("%s moves %s", async (action, id, expected) => {
    const [store, bridge] = await loadedStore(seed);
    const before = store.getState().snippets;
    await store.getState()[action](id);
    const after = store.getState().snippets;
    const index = before.findIndex((s) => s.id === id);
    expect(after[index]).toMatchObject({ ...expected, updatedAt: NOW, tags: [] });
    expect(after.filter((_, i) => i !== index)).toEqual(before.filter((_, i) => i !== index));
    expect(bridge.names()).toEqual(["upsert_snippet"]);
  });

  it("restores a snippet that was archived before it was binned as active", async () => {
    const [store] = await loadedStore(seed);
    await store.getState().archiveSnippet("active");
    await store.getState().deleteSnippet("active");
    await store.getState().restoreSnippet("active");
    expect(store.getState().snippets[0]).toMatchObject({ isArchived: false, archivedAt: null, deletedAt: null });
  });

  it("removes a snippet permanently", async () => {
    const [store, bridge] = await loadedStore(seed);
    await store.getState().permanentlyDeleteSnippet("binned");
    expect(store.getState().snippets.map((s) => s.id)).toEqual(["active", "archived"]);
    expect(bridge.calls).toEqual([{ name: "delete_snippet", args: { id: "binned" } }]);
  });
});

describe("refusals and failures", () => {
  it("sends nothing for unknown ids, empty names and known names", async () => {
    const [store, bridge] = await loadedStore({
      folders: [{ id: "f", name: "Work", created_at: 1 }],
      tags: [{ name: "idea", created_at: 1 }],
    });
    const s = store.getState();
    await Promise.all([
      s.archiveSnippet("missing"),
      s.unarchiveSnippet("missing"),
      s.deleteSnippet("missing"),
      s.restoreSnippet("missing"),
      s.toggleFlag("missing", "isPinned"),
      s.renameFolder("missing", "x"),
      s.createFolder("   "),
      s.createFolder("  wORK "),
      s.createTag("#"),
      s.createTag(" ##IDEA"),
    ]);
    expect(bridge.calls).toEqual([]);
  });

  it.each([
    ["upsert_snippet", (s: Store) => s.getState().addSnippetFromText("#new")],
    ["upsert_snippet", (s: Store) => s.getState().updateSnippet({ ...s.getState().snippets[0], content: "#x" })],
    ["upsert_snippet", (s: Store) => s.getState().archiveSnippet("s")],
    ["upsert_snippet", (s: Store) => s.getState().toggleFlag("s", "isFavorite")],
    ["delete_snippet", (s: Store) => s.getState().permanentlyDeleteSnippet("s")],
    ["upsert_folder", (s: Store) => s.getState().createFolder("New")],
    ["upsert_folder", (s: Store) => s.getState().renameFolder("f", "Renamed")],
    ["delete_folder", (s: Store) => s.getState().deleteFolder("f")],
    ["upsert_tag", (s: Store) => s.getState().createTag("fresh")],
  ])("leaves the store as it was when %s fails", async (command, act) => {
    const [store, bridge] = await loadedStore({
      snippets: [row("s", { folder_id: "f" })],
      folders: [{ id: "f", name: "F", created_at: 1 }],
    });
    const before = store.getState();
    bridge.fail(command, "constraint failed");
    await expect(act(store)).rejects.toBe("constraint failed");
    expect(store.getState()).toBe(before);
  });
});

describe("flags, folders and tags", () => {
  it("toggles a flag and changes nothing else but the update time", async () => {
    const [store, bridge] = await loadedStore({
      snippets: [row("s", { content: "#kept", tags: "other", is_archived: true, archived_at: NOW - 3 })],
    });
    const before = store.getState().snippets[0];
    await store.getState().toggleFlag("s", "isTodo");
    expect(store.getState().snippets[0]).toEqual({ ...before, isTodo: true, updatedAt: NOW });
    expect(sentSnippet(bridge)).toMatchObject({ is_todo: true, tags: "other", archived_at: NOW - 3 });
  });

  it("runs a second toggle of one snippet after the first, so two toggles cancel out", async () => {
    const [store, bridge] = await loadedStore({ snippets: [row("s")] });
    const release = bridge.hold("upsert_snippet");
    const first = store.getState().toggleFlag("s", "isPinned");
    const second = store.getState().toggleFlag("s", "isPinned");
    expect(bridge.names()).toEqual(["upsert_snippet"]);
    await release();
    await Promise.all([first, second]);
    expect(bridge.calls.map((c) => (c.args.snippet as NativeSnippet).is_pinned)).toEqual([true, false]);
    expect(store.getState().snippets[0].isPinned).toBe(false);
  });

  it("lets the queued toggle start from the unchanged snippet when the first one fails", async () => {
    const [store, bridge] = await loadedStore({ snippets: [row("s")] });
    bridge.fail("upsert_snippet", "busy");
    const first = store.getState().toggleFlag("s", "isFavorite");
    bridge.on("upsert_snippet", () => null);
    const second = store.getState().toggleFlag("s", "isFavorite");
    await expect(first).rejects.toBe("busy");
    await second;
    expect(store.getState().snippets[0].isFavorite).toBe(true);
  });

  it.each([
    ["createFolder", "Work", " work "],
    ["createTag", "Idea", "#idea"],
  ] as const)("%s of one name twice in flight sends one command", async (action, name, again) => {
    const [store, bridge] = await loadedStore();
    const command = action === "createFolder" ? "upsert_folder" : "upsert_tag";
    const release = bridge.hold(command);
    const both = Promise.all([store.getState()[action](name), store.getState()[action](again)]);
    await release();
    await both;
    expect(bridge.names()).toEqual([command]);
    const list = action === "createFolder" ? store.getState().folders : store.getState().tags;
    expect(list).toHaveLength(1);
  });

  it("keeps a folder's typed case and a tag's blank after the '#'", async () => {
    const [store, bridge] = await loadedStore();
    await store.getState().createFolder("  Reading List ");
    await store.getState().createTag("  # Word");
    expect(store.getState().folders).toEqual([{ id: expect.stringMatching(uuidV4), name: "Reading List", createdAt: NOW }]);
    expect(store.getState().tags).toEqual([{ name: " word", createdAt: NOW }]);
    expect(bridge.calls[1].args).toEqual({ tag: { name: " word", created_at: NOW } });
  });

  it("renames a folder as given and clears the folder of its snippets on delete", async () => {
    const [store, bridge] = await loadedStore({
      snippets: [row("in", { folder_id: "f" }), row("out", { folder_id: "g" })],
      folders: [
        { id: "f", name: "F", created_at: 1 },
        { id: "g", name: "G", created_at: 2 },
      ],
    });
    store.getState().setActiveFolderId("f");
    await store.getState().renameFolder("f", "  ");
    expect(store.getState().folders[0]).toEqual({ id: "f", name: "  ", createdAt: 1 });
    await expect(store.getState().deleteFolder("f")).rejects.toBe("FOREIGN KEY constraint failed");
    bridge.on("delete_folder", () => null);
    await store.getState().deleteFolder("f");
    const state = store.getState();
    expect(state.folders.map((f) => f.id)).toEqual(["g"]);
    expect(state.snippets.map((s) => s.folderId)).toEqual([null, "g"]);
    expect(state.activeFolderId).toBe("f");
  });
});
