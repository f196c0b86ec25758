// What the archive screen lists: its two tabs' snippets in their orders, with the time each card shows.
import type { UiSnippet } from "../../bridge";

export type ArchiveTab = "archive" | "recycle";

export interface ArchiveEntry {
  snippet: UiSnippet;
  /** The time the card shows and the list is ordered by, newest first. */
  time: number;
}

function newestFirst(entries: ArchiveEntry[]): ArchiveEntry[] {
  // Array sort is stable: equal times keep the store's order.
  return entries.sort((a, b) => b.time - a.time);
}

/** Archived and not in the recycle bin, by archive time (the last change where there is none). */
export function archivedEntries(snippets: readonly UiSnippet[]): ArchiveEntry[] {
  const entries: ArchiveEntry[] = [];
  for (const snippet of snippets) {
    if (snippet.isArchived && snippet.deletedAt === null) {
      entries.push({ snippet, time: snippet.archivedAt ?? snippet.updatedAt });
    }
  }
  return newestFirst(entries);
}

/** In the recycle bin, whatever the archive flag says, by deletion time. */
export function recycledEntries(snippets: readonly UiSnippet[]): ArchiveEntry[] {
  const entries: ArchiveEntry[] = [];
  for (const snippet of snippets) {
    if (snippet.deletedAt !== null) entries.push({ snippet, time: snippet.deletedAt });
  }
  return newestFirst(entries);
}
