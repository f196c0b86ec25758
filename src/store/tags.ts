import type { UiTag } from "../bridge";

/** A "#" followed by the longest run of Unicode letters, numbers, "_" or "-". */
export const hashtagPattern = /#([\p{L}\p{N}_-]+)/gu;

/** The distinct lower-cased tag names of a text, in the order first seen. */
export function extractHashtags(text: string): string[] {
  const names = new Set<string>();
  for (const match of text.matchAll(hashtagPattern)) {
    names.add(match[1].toLowerCase());
  }
  return [...names];
}

/**
 * Trims white space, drops the leading run of "#" and lower-cases. Nothing is trimmed after the
 * "#" run, so "# word" keeps its blank; the native side normalises once more when it stores it.
 */
export function normalizeTagName(name: string): string {
  return name.trim().replace(/^#+/, "").toLowerCase();
}

/** The tag list with those names appended that are neither empty nor known; `tags` itself when none. */
export function mergeNewTags(tags: UiTag[], names: readonly string[]): UiTag[] {
  if (names.length === 0) return tags;
  const known = new Set(tags.map((tag) => tag.name));
  const now = Date.now();
  const added: UiTag[] = [];
  for (const raw of names) {
    const name = normalizeTagName(raw);
    if (name === "" || known.has(name)) continue;
    known.add(name);
    added.push({ name, createdAt: now });
  }
  return added.length === 0 ? tags : [...tags, ...added];
}
