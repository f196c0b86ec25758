import { describe, expect, it } from "vitest";
import type { UiSnippet } from "../../bridge";
import { orderSnippets, selectSnippets, type SnippetSelection } from "./snippetOrder";
import { activeSnippets, buildTagList, countSnippets } from "./snippetSelection";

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

  it("keeps the counts, or the maps of them, that a change leaves as they were", () => {
    const before = [snippet("a", { tags: ["x", "y"], folderId: "f1" }), snippet("b", { tags: ["y"] })];
    const counts = countSnippets(activeSnippets(before));
    // An edit that keeps the tags, a pin: every count as it was, the same counts.
    for (const change of [{ content: "edited" }, { isPinned: true }]) {
      expect(countSnippets(activeSnippets([{ ...before[0], ...change }, before[1]]))).toBe(counts);
    }
    // A favourite: a new count, the folders' and tags' maps as they were.
    const favourite = countSnippets(activeSnippets([{ ...before[0], isFavorite: true }, before[1]]));
    expect(favourite.favorite).toBe(1);
    expect(favourite.byTag).toBe(counts.byTag);
    expect(favourite.byFolder).toBe(counts.byFolder);
  });

  it("lists known tags and tags of active snippets once, in the language's order", () => {
    const known = [
      { name: "gone", createdAt: 1 },
      { name: "10x", createdAt: 2 },
      { name: "beta", createdAt: 3 },
    ];
    expect(buildTagList(known, countSnippets(activeSnippets(store)), "en")).toEqual(["10x", "alpha", "beta", "gone"]);
  });
});

describe("lists and counts after a change of a few snippets", () => {
  // What the derived lists must equal after every change, worked out from scratch.
  const active = (list: readonly UiSnippet[]) => list.filter((s) => !s.isArchived && s.deletedAt === null);
  const order = (list: readonly UiSnippet[]) =>
    [...active(list)].sort((a, b) => Number(b.isPinned) - Number(a.isPinned) || b.createdAt - a.createdAt);
  const tally = (list: readonly UiSnippet[]) => {
    const byTag: Record<string, number> = {};
    const byFolder: Record<string, number> = {};
    for (const s of active(list)) {
      for (const name of new Set(s.tags)) byTag[name] = (byTag[name] ?? 0) + 1;
      if (s.folderId !== null) byFolder[s.folderId] = (byFolder[s.folderId] ?? 0) + 1;
    }
    const all = active(list);
    return { all: all.length, todo: all.filter((s) => s.isTodo && !s.isDone).length, favorite: all.filter((s) => s.isFavorite).length, byFolder, byTag };
  };

  // A small random generator, so that a failure repeats.
  let seed = 7;
  const random = (n: number) => {
    seed = (seed * 1103515245 + 12345) % 2 ** 31;
    return seed % n;
  };
  const names = ["a", "b", "c", "d", "e"];
  const made = (i: number) =>
    snippet(`n${i}`, {
      createdAt: random(40),
      tags: [names[random(5)], names[random(5)]].slice(0, random(3)),
      folderId: random(3) === 0 ? "f1" : null,
      isPinned: random(6) === 0,
    });

  it("equal what a count and an order from scratch give, through every kind of action", () => {
    let store = Array.from({ length: 30 }, (_, i) => made(i));
    let next = 30;
    const replace = (record: UiSnippet) => store.map((s) => (s.id === record.id ? record : s));
    for (let step = 0; step < 400; step++) {
      const target = store[random(store.length)];
      switch (random(9)) {
        case 0: store = replace({ ...target, isPinned: !target.isPinned }); break;
        case 1: store = replace({ ...target, isFavorite: !target.isFavorite }); break;
        case 2: store = replace({ ...target, isTodo: !target.isTodo }); break;
        case 3: store = replace({ ...target, isArchived: !target.isArchived, archivedAt: target.isArchived ? null : 1 }); break;
        case 4: store = replace({ ...target, deletedAt: target.deletedAt === null ? 1 : null }); break;
        case 5: store = replace({ ...target, tags: [`new${random(12)}`], folderId: random(2) ? "f2" : null }); break;
        case 6: store = [made(next++), ...store]; break;
        case 7: store = store.filter((s) => s !== target); break;
        default: store = store.map((s) => (random(4) === 0 ? { ...s, isFavorite: !s.isFavorite } : s));
      }
      expect(ids(activeSnippets(store))).toEqual(ids(active(store)));
      // Equal creation times keep the store's order, as the stable sort does.
      expect(ids(orderSnippets(store))).toEqual(ids(order(store)));
      const counts = countSnippets(activeSnippets(store));
      const expected = tally(store);
      expect({ ...counts, byFolder: Object.fromEntries(counts.byFolder), byTag: Object.fromEntries(counts.byTag) }).toEqual(expected);
      expect(buildTagList([], countSnippets(activeSnippets(store)), "en")).toEqual(Object.keys(expected.byTag).sort());
    }
  });
});
