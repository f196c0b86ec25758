import { describe, expect, it } from "vitest";
import type { UiSnippet } from "../../bridge";
import { activeSnippets, buildTagList, countSnippets, orderSnippets, selectSnippets, type SnippetSelection } from "./snippetSelection";

const day = 24 * 60 * 60 * 1000;

function snippet(id: string, fields: Partial<UiSnippet> = {}): UiSnippet {
  return {
    id,
    content: id,
    tags: [],
    folderId: null,
    isPinned: false,
    isFavorite: false,
    isTodo: false,
    isDone: false,
    isArchived: false,
    archivedAt: null,
    deletedAt: null,
    createdAt: 0,
    updatedAt: 0,
    ...fields,
  };
}

const none: SnippetSelection = { filterMode: "all", activeFolderId: null, activeTag: null, search: "" };
const ids = (list: readonly UiSnippet[]) => list.map((s) => s.id);

describe("orderSnippets and selectSnippets", () => {
  const store = [
    snippet("today", { createdAt: 10 * day, content: "Plain FOOd for thought", updatedAt: 99 * day }),
    snippet("pinned-old", { createdAt: 3 * day, isPinned: true, tags: ["workshop"] }),
    snippet("pinned-new", { createdAt: 5 * day, isPinned: true, tags: ["work"], folderId: "f1" }),
    snippet("todo", { createdAt: 4 * day, isTodo: true, folderId: "f1" }),
    snippet("done", { createdAt: 4 * day, isTodo: true, isDone: true, isFavorite: true }),
    snippet("archived", { createdAt: 20 * day, isArchived: true, archivedAt: 1, content: "food" }),
    snippet("binned", { createdAt: 20 * day, deletedAt: 1, content: "food" }),
  ];

  it.each<[string, Partial<SnippetSelection>, string[]]>([
    ["orders pinned first, each group newest created first", {}, ["pinned-new", "pinned-old", "today", "todo", "done"]],
    ["keeps open to-dos only under todo", { filterMode: "todo" }, ["todo"]],
    ["keeps favourites under favorite", { filterMode: "favorite" }, ["done"]],
    ["treats an unknown mode as all", { filterMode: "other" }, ["pinned-new", "pinned-old", "today", "todo", "done"]],
    ["keeps the active folder's snippets", { activeFolderId: "f1" }, ["pinned-new", "todo"]],
    ["combines folder and mode", { activeFolderId: "f1", filterMode: "todo" }, ["todo"]],
    ["matches whole tag names only", { activeTag: "work" }, ["pinned-new"]],
    ["searches content trimmed and without case", { search: "  FOO " }, ["today"]],
    ["ignores a search of blanks", { search: "   " }, ["pinned-new", "pinned-old", "today", "todo", "done"]],
    ["does not search tag names outside the text", { search: "workshop" }, []],
  ])("%s", (_, selection, expected) => {
    expect(ids(selectSnippets(orderSnippets(store), { ...none, ...selection }))).toEqual(expected);
  });

  it("orders a list in many runs as a stable sort does", () => {
    // Creation times in runs and ties, pins scattered: the order of the old comparison sort.
    const times = [5, 5, 9, 3, 3, 8, 8, 1, 9, 2, 7, 7, 7, 0, 6, 4, 9, 9, 1, 5];
    const list = times.map((t, i) => snippet(`s${i}`, { createdAt: t, isPinned: i % 6 === 0 }));
    const expected = [...list].sort((a, b) => Number(b.isPinned) - Number(a.isPinned) || b.createdAt - a.createdAt);
    expect(ids(orderSnippets(list))).toEqual(ids(expected));
  });

  it("keeps the store's order between equal creation times and leaves the input alone", () => {
    const tied = [snippet("b", { createdAt: 7 }), snippet("a", { createdAt: 7 }), snippet("c", { createdAt: 8 })];
    expect(ids(selectSnippets(orderSnippets(tied), none))).toEqual(["c", "b", "a"]);
    expect(ids(tied)).toEqual(["b", "a", "c"]);
  });
});

describe("sidebar counts and tag list", () => {
  const store = [
    snippet("a", { tags: ["beta", "alpha"], folderId: "f1", isTodo: true }),
    snippet("b", { tags: ["alpha"], isTodo: true, isDone: true, isFavorite: true }),
    snippet("c", { tags: ["gone"], folderId: "f1", isArchived: true, archivedAt: 1, isFavorite: true }),
    snippet("d", { tags: ["gone"], deletedAt: 1, isTodo: true }),
  ];

  it("counts active snippets only, and open to-dos only", () => {
    const counts = countSnippets(activeSnippets(store));
    expect([counts.all, counts.todo, counts.favorite]).toEqual([2, 1, 1]);
    expect(Object.fromEntries(counts.byFolder)).toEqual({ f1: 1 });
    expect(Object.fromEntries(counts.byTag)).toEqual({ alpha: 2, beta: 1 });
    // A name that a stored tags text repeats still counts once for its snippet.
    const repeated = countSnippets([snippet("r", { tags: ["x", "x", "y"] }), snippet("s", { tags: ["x"] })]);
    expect(Object.fromEntries(repeated.byTag)).toEqual({ x: 2, y: 1 });
  });

  it("counts a repeated name once however many tags a snippet holds", () => {
    const many = ["a", "b", "c", "d", "e", "f", "g", "h", "a", "i", "b"];
    const counts = countSnippets([snippet("m", { tags: many }), snippet("n", { tags: ["b", "b"] })]);
    expect(Object.fromEntries(counts.byTag)).toMatchObject({ a: 1, b: 2, i: 1 });
    expect(counts.byTag.size).toBe(9);
  });

  it("lists known tags and tags of active snippets once, in the language's order", () => {
    const known = [
      { name: "gone", createdAt: 1 },
      { name: "10x", createdAt: 2 },
      { name: "beta", createdAt: 3 },
    ];
    expect(buildTagList(known, activeSnippets(store), "en")).toEqual(["10x", "alpha", "beta", "gone"]);
  });
});
