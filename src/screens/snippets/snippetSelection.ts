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
export const orderSnippets: (snippets: readonly UiSnippet[]) => readonly UiSnippet[] = onceFor((snippets) =>
  // A copy of the shared active list, sorted in place. Array.prototype.sort is stable, so equal
  // creation times keep the store's order.
  [...activeSnippets(snippets)].sort((a, b) => Number(b.isPinned) - Number(a.isPinned) || b.createdAt - a.createdAt),
);

/**
 * The snippets the list shows, in its order: `ordered` (from `orderSnippets`) filtered by mode,
 * folder, tag and search. Filtering keeps the order, so this is the same as filtering first.
 */
export function selectSnippets(ordered: readonly UiSnippet[], selection: SnippetSelection): UiSnippet[] {
  const { filterMode, activeFolderId, activeTag } = selection;
  const query = selection.search.trim().toLowerCase();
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
  for (const snippet of active) {
    if (isOpenTodo(snippet)) counts.todo += 1;
    if (snippet.isFavorite) counts.favorite += 1;
    if (snippet.folderId !== null) increment(counts.byFolder, snippet.folderId);
    // A snippet's tags hold no repeats, but count a name once per snippet all the same. Most hold
    // one tag at most, and this runs over every snippet at every sidebar render: no set for those.
    const { tags } = snippet;
    if (tags.length === 1) increment(counts.byTag, tags[0]);
    else if (tags.length > 1) for (const name of new Set(tags)) increment(counts.byTag, name);
  }
  return counts;
}

/** Known tags and the tags of active snippets, each once, sorted in the UI language. */
export function buildTagList(tags: readonly UiTag[], active: readonly UiSnippet[], language: string): string[] {
  const names = new Set<string>(tags.map((tag) => tag.name));
  for (const snippet of active) for (const name of snippet.tags) names.add(name);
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
