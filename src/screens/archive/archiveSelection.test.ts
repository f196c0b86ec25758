import { describe, expect, it } from "vitest";
import type { UiSnippet } from "../../bridge";
import { archivedEntries, recycledEntries } from "./archiveSelection";

function snippet(id: string, fields: Partial<UiSnippet>): UiSnippet {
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

// In the store's order; times chosen so that ties and fallbacks decide places.
const store = [
  snippet("active", { updatedAt: 90 }),
  snippet("tieFirst", { isArchived: true, archivedAt: 50, updatedAt: 10 }),
  snippet("noArchiveTime", { isArchived: true, archivedAt: null, updatedAt: 70 }),
  snippet("tieSecond", { isArchived: true, archivedAt: 50, updatedAt: 60 }),
  snippet("older", { isArchived: true, archivedAt: 20, updatedAt: 99 }),
  snippet("archivedAndDeleted", { isArchived: true, archivedAt: 80, deletedAt: 30 }),
  snippet("deletedLate", { deletedAt: 40 }),
  snippet("deletedTie", { deletedAt: 30 }),
];
const view = (entries: ReturnType<typeof archivedEntries>) => entries.map((e) => [e.snippet.id, e.time]);

describe("archive lists", () => {
  it("orders archived snippets by archive time, else last change, ties in store order", () => {
    expect(view(archivedEntries(store))).toEqual([
      ["noArchiveTime", 70],
      ["tieFirst", 50],
      ["tieSecond", 50],
      ["older", 20],
    ]);
  });

  it("lists every deleted snippet, archived or not, on the recycle list only, by deletion time", () => {
    expect(view(recycledEntries(store))).toEqual([
      ["deletedLate", 40],
      ["archivedAndDeleted", 30],
      ["deletedTie", 30],
    ]);
  });

  it("leaves the store's list as it was", () => {
    const copy = [...store];
    archivedEntries(store);
    recycledEntries(store);
    expect(store).toEqual(copy);
  });
});
