import type { UiSnippet } from "../bridge";

/** How long an archived snippet is kept before the start-up purge removes it: 30 days. */
export const archiveRetentionMs = 720 * 60 * 60 * 1000;

/** A copy of the snippet in exactly one of the states active, archived or in the recycle bin. */
export function normalizeSnippetState(snippet: UiSnippet): UiSnippet {
  if (snippet.deletedAt !== null) {
    return { ...snippet, isArchived: false, archivedAt: null };
  }
  if (snippet.isArchived) {
    return { ...snippet, archivedAt: snippet.archivedAt ?? snippet.updatedAt };
  }
  return { ...snippet, archivedAt: null, deletedAt: null };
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
