// The list's order and selection of the active snippets, worked out once per change of the
// store's snippets (see `onceFor`).
import type { UiSnippet } from "../../bridge";
import { activeSnippets, isActiveSnippet, isOpenTodo, onceFor } from "./snippetSelection";

export interface SnippetSelection {
  filterMode: string;
  activeFolderId: string | null;
  activeTag: string | null;
  search: string;
}

/**
 * The active snippets in the list's order: pinned first, then newest created, equal creation times
 * in the store's order. Made once per change of the store's snippets, so that a change of filter,
 * folder, tag or search only filters it.
 */
export const orderSnippets: (snippets: readonly UiSnippet[]) => readonly UiSnippet[] = onceFor(
  (snippets) => {
    const pinned: UiSnippet[] = [];
    const others: UiSnippet[] = [];
    for (const snippet of activeSnippets(snippets)) (snippet.isPinned ? pinned : others).push(snippet);
    const ordered = newestFirst(pinned);
    for (const snippet of newestFirst(others)) ordered.push(snippet);
    return ordered;
  },
  ({ removed, added }, ordered) => {
    const gone = removed.filter(isActiveSnippet);
    const come = added.filter(isActiveSnippet);
    if (gone.length === 0 && come.length === 0) return ordered;
    // A record replaced where it stood, neither pinned nor unpinned nor made older: its place.
    if (removed.length === 1 && added.length === 1 && gone.length === 1 && come.length === 1) {
      const [old, now] = [gone[0], come[0]];
      if (old.isPinned === now.isPinned && old.createdAt === now.createdAt) {
        const at = ordered.indexOf(old);
        if (at < 0) return null;
        const next = ordered.slice();
        next[at] = now;
        return next;
      }
    }
    const next = ordered.slice();
    for (const snippet of gone) {
      const at = next.indexOf(snippet);
      if (at < 0) return null;
      next.splice(at, 1);
    }
    for (const snippet of come) {
      const at = placeInOrder(next, snippet);
      if (at < 0) return null;
      next.splice(at, 0, snippet);
    }
    return next;
  },
);

/**
 * Where `snippet` goes in `ordered` (pinned first, each group newest created first): after every
 * one of its group created later. -1 when one of its group was created at the same time, whose
 * order with it the store's order decides.
 */
function placeInOrder(ordered: readonly UiSnippet[], snippet: UiSnippet): number {
  // Both are found by halving: the pinned come first, and each group goes down in time.
  let lo = 0;
  let hi = ordered.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (ordered[mid].isPinned) lo = mid + 1;
    else hi = mid;
  }
  let start = snippet.isPinned ? 0 : lo;
  let end = snippet.isPinned ? lo : ordered.length;
  while (start < end) {
    const mid = (start + end) >> 1;
    if (ordered[mid].createdAt > snippet.createdAt) start = mid + 1;
    else end = mid;
  }
  const groupEnd = snippet.isPinned ? lo : ordered.length;
  return start < groupEnd && ordered[start].createdAt === snippet.createdAt ? -1 : start;
}

/**
 * Sorts by creation time, newest first, keeping the order of equal times. The store holds the
 * notes last changed first, which is mostly newest created first already: this merges the runs
 * that are in order, so such a list costs a pass or a few, where the web view's own sort with a
 * comparison function took 30 ms over 100 000 notes in the task that draws the first list.
 */
function newestFirst(list: UiSnippet[]): UiSnippet[] {
  const n = list.length;
  if (n < 2) return list;
  // Where each run of non-increasing creation times starts; the last entry is the end.
  let starts = [0];
  for (let i = 1; i < n; i++) if (list[i].createdAt > list[i - 1].createdAt) starts.push(i);
  starts.push(n);
  let from = list;
  let to = new Array<UiSnippet>(n);
  while (starts.length > 2) {
    const merged = [0];
    for (let r = 0; r + 1 < starts.length; r += 2) {
      const lo = starts[r];
      const mid = starts[r + 1];
      const hi = r + 2 < starts.length ? starts[r + 2] : mid;
      let i = lo;
      let j = mid;
      let k = lo;
      // The left run's element goes first on equal times: the order of equal times stays.
      while (i < mid && j < hi) to[k++] = from[j].createdAt > from[i].createdAt ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
      merged.push(hi);
    }
    starts = merged;
    [from, to] = [to, from];
  }
  return from;
}

/**
 * The snippets the list shows, in its order: `ordered` (from `orderSnippets`) filtered by mode,
 * folder, tag and search. Filtering keeps the order, so this is the same as filtering first.
 */
export function selectSnippets(ordered: readonly UiSnippet[], selection: SnippetSelection): readonly UiSnippet[] {
  const { filterMode, activeFolderId, activeTag } = selection;
  const query = selection.search.trim().toLowerCase();
  // Nothing to leave out (the list as the screen opens): the ordered list itself, not a copy.
  const narrowed = filterMode === "todo" || filterMode === "favorite" || !!activeFolderId || !!activeTag;
  if (!narrowed && query === "") return ordered;
  return ordered.filter(
    (snippet) =>
      (filterMode !== "todo" || isOpenTodo(snippet)) &&
      (filterMode !== "favorite" || snippet.isFavorite) &&
      (!activeFolderId || snippet.folderId === activeFolderId) &&
      (!activeTag || snippet.tags.includes(activeTag)) &&
      (query === "" || snippet.content.toLowerCase().includes(query)),
  );
}
