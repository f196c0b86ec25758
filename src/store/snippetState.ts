import type { UiSnippet } from "../bridge";

/** How long an archived snippet is kept before the start-up purge removes it: 30 days. */
export const archiveRetentionMs = 720 * 60 * 60 * 1000;

/**
 * The snippet in exactly one of the states active, archived or in the recycle bin: the record
 * itself when it is in one already (records are never changed in place), else a mended copy.
 * The first load runs this over every stored snippet, mostly already in order.
 */
export function normalizeSnippetState(snippet: UiSnippet): UiSnippet {
  if (snippet.deletedAt !== null) {
    return snippet.isArchived || snippet.archivedAt !== null ? { ...snippet, isArchived: false, archivedAt: null } : snippet;
  }
  if (snippet.isArchived) {
    return snippet.archivedAt !== null ? snippet : { ...snippet, archivedAt: snippet.updatedAt };
  }
  return snippet.archivedAt === null ? snippet : { ...snippet, archivedAt: null };
}

/** Archived (and not deleted) snippets whose retention has run out at `now`. */
export function isExpiredArchive(snippet: UiSnippet, now: number): boolean {
  return (
    snippet.isArchived &&
    snippet.deletedAt === null &&
    snippet.archivedAt !== null &&
    now - snippet.archivedAt >= archiveRetentionMs
  );
}
