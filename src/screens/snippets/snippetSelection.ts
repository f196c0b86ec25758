// What the snippets screen derives from the store: the active snippets, the sidebar's counts and
// its tag list (the list's order and selection, which only the list's code needs, are in
// snippetOrder.ts).
import type { UiSnippet, UiTag } from "../../bridge";

/** Neither archived nor in the recycle bin: the only snippets this screen lists and counts. */
export function isActiveSnippet(snippet: UiSnippet): boolean {
  return !snippet.isArchived && snippet.deletedAt === null;
}

/**
 * `derive` of an array of the store's, worked out once for that array and kept while it lives. The
 * store replaces its arrays at every change and never changes one in place, so a screen shown
 * again finds its lists and counts ready instead of going over every snippet again. Callers must
 * not change what they are given.
 *
 * With `patch`, a new array is first tried as a change of the last one given (see `smallChange`):
 * an action changes a note or two of thousands, and `patch` makes the result from the last one
 * and the change, or gives null where it cannot tell and the array is gone over in full.
 */
export function onceFor<T extends readonly object[], R>(
  derive: (input: T) => R,
  patch?: (change: Change<T[number]>, last: R, input: T) => R | null,
): (input: T) => R {
  const results = new WeakMap<T, R>();
  let last: { input: T; result: R } | null = null;
  return (input) => {
    let result = results.get(input);
    if (result === undefined) {
      const change = patch && last ? smallChange(last.input, input) : null;
      result = (change && patch!(change, last!.result, input)) ?? derive(input);
      results.set(input, result);
    }
    last = { input, result };
    return result;
  };
}

/** How an array differs from the one before: `removed` at `head` gave way to `added`. */
interface Change<T> {
  before: readonly T[];
  head: number;
  removed: readonly T[];
  added: readonly T[];
}

/** The most records an action replaces, adds or removes at once and a change is still patched. */
const patchLimit = 8;

/**
 * The one stretch where `next` differs from `before`, found by comparing the records from both
 * ends (the same objects: records are replaced, never changed in place); null when the stretch
 * is longer than `patchLimit` on either side.
 */
function smallChange<T>(before: readonly T[], next: readonly T[]): Change<T> | null {
  const shorter = Math.min(before.length, next.length);
  let head = 0;
  while (head < shorter && before[head] === next[head]) head += 1;
  let tail = 0;
  while (tail < shorter - head && before[before.length - 1 - tail] === next[next.length - 1 - tail]) tail += 1;
  if (before.length - tail - head > patchLimit || next.length - tail - head > patchLimit) return null;
  return { before, head, removed: before.slice(head, before.length - tail), added: next.slice(head, next.length - tail) };
}

/**
 * `list` without `gone` and with `come` in their place, where `gone` lie side by side in `list`
 * (all of them filtered out of one stretch of the array `list` was filtered from); `come` follow
 * `after` when nothing is gone (null: at the start). Null when `gone` are not found so.
 */
function spliced<T>(list: readonly T[], gone: readonly T[], come: readonly T[], after: T | null): T[] | null {
  let at: number;
  if (gone.length > 0) {
    at = list.indexOf(gone[0]);
    if (at < 0) return null;
    for (let k = 1; k < gone.length; k++) if (list[at + k] !== gone[k]) return null;
  } else {
    at = after === null ? 0 : list.indexOf(after) + 1;
    if (after !== null && at === 0) return null;
  }
  const next = list.slice();
  next.splice(at, gone.length, ...come);
  return next;
}

/** The last active snippet before index `head` of `snippets`, or null. */
function activeBefore(snippets: readonly UiSnippet[], head: number): UiSnippet | null {
  for (let i = head - 1; i >= 0; i--) if (isActiveSnippet(snippets[i])) return snippets[i];
  return null;
}

export const activeSnippets: (snippets: readonly UiSnippet[]) => readonly UiSnippet[] = onceFor(
  (snippets) => snippets.filter(isActiveSnippet),
  ({ before, head, removed, added }, active) => {
    const gone = removed.filter(isActiveSnippet);
    const come = added.filter(isActiveSnippet);
    // Changes among archived and binned snippets leave the active ones as they were.
    if (gone.length === 0 && come.length === 0) return active;
    return spliced(active, gone, come, gone.length > 0 ? null : activeBefore(before, head));
  },
);

export function isOpenTodo(snippet: UiSnippet): boolean {
  return snippet.isTodo && !snippet.isDone;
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
export const countSnippets: (active: readonly UiSnippet[]) => SidebarCounts = onceFor(countOf, recount);

/**
 * Counts that hold the same folders and tag names, in the same order, share one token: the tag
 * list made for one of them serves them all (see `buildTagList`).
 */
const namesOf = new WeakMap<SidebarCounts, object>();

/**
 * The counts after a change of a few active snippets, from the counts before: the changed
 * snippets taken off and the new ones added. The counts before themselves when that changes no
 * count (a note edited or pinned), so that what shows them need not be drawn again. Null when a
 * folder or tag name comes or goes, which a count in full puts in its place among the names.
 */
function recount({ removed, added }: Change<UiSnippet>, last: SidebarCounts, active: readonly UiSnippet[]): SidebarCounts | null {
  let todo = last.todo;
  let favorite = last.favorite;
  const byFolder = new Map<string, number>();
  const byTag = new Map<string, number>();
  const add = (snippet: UiSnippet, by: number) => {
    if (isOpenTodo(snippet)) todo += by;
    if (snippet.isFavorite) favorite += by;
    if (snippet.folderId !== null) byFolder.set(snippet.folderId, (byFolder.get(snippet.folderId) ?? 0) + by);
    const seen = new Set<string>();
    for (const name of snippet.tags) {
      if (seen.has(name)) continue;
      seen.add(name);
      byTag.set(name, (byTag.get(name) ?? 0) + by);
    }
  };
  for (const snippet of removed) add(snippet, -1);
  for (const snippet of added) add(snippet, 1);
  const folderCounts = stepped(last.byFolder, byFolder);
  const tagCounts = stepped(last.byTag, byTag);
  if (folderCounts === null || tagCounts === null) return null;
  if (active.length === last.all && todo === last.todo && favorite === last.favorite && folderCounts === last.byFolder && tagCounts === last.byTag) {
    return last;
  }
  const counts: SidebarCounts = { all: active.length, todo, favorite, byFolder: folderCounts, byTag: tagCounts };
  namesOf.set(counts, namesOf.get(last) ?? {});
  return counts;
}

/**
 * `counts` with each name's change in `by` added: `counts` itself when none changes; null when a
 * count would come to 0 or below, or a name without one would get one.
 */
function stepped(counts: Map<string, number>, by: ReadonlyMap<string, number>): Map<string, number> | null {
  let next: Map<string, number> | null = null;
  for (const [key, change] of by) {
    if (change === 0) continue;
    const count = (counts.get(key) ?? 0) + change;
    if (count <= 0 || !counts.has(key)) return null;
    (next ??= new Map(counts)).set(key, count);
  }
  return next ?? counts;
}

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
  namesOf.set(counts, {});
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

/**
 * Known tags and the tags of active snippets, each once, sorted in the UI language. Made from the
 * active snippets' counts (`countSnippets`), which hold every name of theirs in the order first
 * seen, so the snippets are not gone over a second time.
 */
export function buildTagList(tags: readonly UiTag[], counts: SidebarCounts, language: string): string[] {
  const names = namesOf.get(counts);
  const last = lastTagList;
  // A change that brought and took away no name (most actions) has the list as it was.
  if (last && last.tags === tags && last.language === language && last.names === names) return last.list;
  const all = new Set<string>(tags.map((tag) => tag.name));
  for (const name of counts.byTag.keys()) all.add(name);
  const list = [...all].sort(collatorFor(language).compare);
  lastTagList = { tags, language, names, list };
  return list;
}

let lastTagList: { tags: readonly UiTag[]; language: string; names: object | undefined; list: string[] } | null = null;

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
