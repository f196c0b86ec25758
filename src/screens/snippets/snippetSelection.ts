// What the snippets screen derives from the store: the active snippets, the list's selection and
// order, the sidebar's counts and its tag list.
import type { UiSnippet, UiTag } from "../../bridge";

export interface SnippetSelection {
  filterMode: string;
  activeFolderId: string | null;
  activeTag: string | null;
  search: string;
}

/** Neither archived nor in the recycle bin: the only snippets this screen lists and counts. */
export function isActiveSnippet(snippet: UiSnippet): boolean {
  return !snippet.isArchived && snippet.deletedAt === null;
}

/**
 * `derive` of an array of the store's, worked out once for that array and kept while it lives. The
 * store replaces its arrays at every change and never changes one in place, so a screen shown
 * again finds its lists and counts ready instead of going over every snippet again. Callers must
 * not change what they are given.
 */
function onceFor<T extends object, R>(derive: (input: T) => R): (input: T) => R {
  const results = new WeakMap<T, R>();
  return (input) => {
    let result = results.get(input);
    if (result === undefined) {
      result = derive(input);
      results.set(input, result);
    }
    return result;
  };
}

export const activeSnippets: (snippets: readonly UiSnippet[]) => readonly UiSnippet[] = onceFor((snippets) =>
  snippets.filter(isActiveSnippet),
);

function isOpenTodo(snippet: UiSnippet): boolean {
  return snippet.isTodo && !snippet.isDone;
}

/**
 * The active snippets in the list's order: pinned first, then newest created, equal creation times
 * in the store's order. Made once per change of the store's snippets, so that a change of filter,
 * folder, tag or search only filters it.
 */
export const orderSnippets: (snippets: readonly UiSnippet[]) => readonly UiSnippet[] = onceFor((snippets) => {
  const pinned: UiSnippet[] = [];
  const others: UiSnippet[] = [];
  for (const snippet of activeSnippets(snippets)) (snippet.isPinned ? pinned : others).push(snippet);
  const ordered = newestFirst(pinned);
  for (const snippet of newestFirst(others)) ordered.push(snippet);
  return ordered;
});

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

export interface SidebarCounts {
  all: number;
  todo: number;
  favorite: number;
  byFolder: Map<string, number>;
  byTag: Map<string, number>;
}

function increment(counts: Map<string, number>, key: string): void {
  counts.set(key, (counts.get(key) ?? 0) + 1);
}

/** Counts over the given active snippets (from `activeSnippets`); the selection plays no part in them. */
export const countSnippets: (active: readonly UiSnippet[]) => SidebarCounts = onceFor(countOf);

function countOf(active: readonly UiSnippet[]): SidebarCounts {
  const counts: SidebarCounts = { all: active.length, todo: 0, favorite: 0, byFolder: new Map(), byTag: new Map() };
  // One look-up per tag, not a read and a write: a box per name counts in place.
  const byTag = new Map<string, { n: number }>();
  for (const snippet of active) {
    if (isOpenTodo(snippet)) counts.todo += 1;
    if (snippet.isFavorite) counts.favorite += 1;
    if (snippet.folderId !== null) increment(counts.byFolder, snippet.folderId);
    countTags(byTag, snippet.tags);
  }
  for (const [name, box] of byTag) counts.byTag.set(name, box.n);
  return counts;
}

/** Above this many tags a snippet's repeats are found with a set rather than by looking back. */
const tagsLookedBack = 8;

/**
 * Counts each of a snippet's names once. The page's own tags hold no repeats, but a stored tags
 * text may. This runs over every tag of every active snippet in the task that draws the first
 * list: a look back over the few names before each, rather than a set made for every snippet.
 */
function countTags(counts: Map<string, { n: number }>, tags: readonly string[]): void {
  if (tags.length > tagsLookedBack) {
    for (const name of new Set(tags)) countTag(counts, name);
    return;
  }
  for (let i = 0; i < tags.length; i++) {
    const name = tags[i];
    let repeat = false;
    for (let j = 0; j < i && !repeat; j++) repeat = tags[j] === name;
    if (!repeat) countTag(counts, name);
  }
}

function countTag(counts: Map<string, { n: number }>, name: string): void {
  const box = counts.get(name);
  if (box) box.n += 1;
  else counts.set(name, { n: 1 });
}

/** Known tags and the tags of active snippets, each once, sorted in the UI language. */
export function buildTagList(tags: readonly UiTag[], active: readonly UiSnippet[], language: string): string[] {
  // The counts hold every name of the active snippets in the order first seen, so the snippets
  // are not gone over a second time.
  const names = new Set<string>(tags.map((tag) => tag.name));
  for (const name of countSnippets(active).byTag.keys()) names.add(name);
  return [...names].sort(collatorFor(language).compare);
}

// localeCompare with a locale sets up a collator at every call; one per language, made once, sorts
// the same way (default options) without that cost.
const collators = new Map<string, Intl.Collator>();
function collatorFor(language: string): Intl.Collator {
  let collator = collators.get(language);
  if (!collator) {
    collator = new Intl.Collator(language);
    collators.set(language, collator);
  }
  return collator;
}
