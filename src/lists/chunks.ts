import { tuning } from "./tuning";

/** A run of consecutive list items drawn as one element of the list. */
export interface Chunk<T> {
  /** Stable while the chunk lives: the element's key. */
  id: number;
  items: readonly T[];
}

export interface Chunking<T> {
  chunks: readonly Chunk<T>[];
  /** The chunk id of every item, by key. */
  readonly chunkOf: ReadonlyMap<string, number>;
  nextId: number;
  /** The items chunked, in order: what the next change is compared with. */
  items: readonly T[];
}

/**
 * A chunking whose map of chunk ids is made when first asked for: a change that touches a few
 * chunks (a card pinned, a note edited) finds them without it, and making it costs as much as
 * the list.
 */
class LazyChunking<T> implements Chunking<T> {
  constructor(
    readonly chunks: readonly Chunk<T>[],
    readonly nextId: number,
    readonly items: readonly T[],
    private readonly keyOf: (item: T) => string,
    private map: Map<string, number> | null,
  ) {}

  get chunkOf(): Map<string, number> {
    if (!this.map) {
      const map = new Map<string, number>();
      for (const chunk of this.chunks) for (const item of chunk.items) map.set(this.keyOf(item), chunk.id);
      this.map = map;
    }
    return this.map;
  }

  /** The map if it was made, for a successor that takes it over. */
  takeMap(): Map<string, number> | null {
    const map = this.map;
    this.map = null;
    return map;
  }
}

interface Run<T> {
  /** The chunk the run's items were in, or -1 for items new to the list (and runs that lost theirs). */
  id: number;
  items: T[];
}

export interface ChunkingOptions {
  /**
   * Items added at the end join the last chunk only when they all fit in it; more start chunks of
   * their own. A drawn chunk then does not take in hundreds of cards far below the view (a first
   * list's second slice filling its top chunk), which would all be drawn with it.
   */
  wholeAppends?: boolean;
}

/**
 * Splits `items` into chunks of at most `max` items, in order, each item staying in the chunk it
 * was in before wherever the order allows. A chunk whose items are unchanged is the same object as
 * before, so its element is passed over; a change touches the chunks around it, not the list.
 *
 * Thousands of cards side by side make the web view walk all of them whenever one is added, moved
 * or removed; a few hundred chunks of them it walks at once. Only an item that is moved to another
 * place of the order (or new to the list) changes chunk. A chunk is also what comes into the
 * drawing as the list is scrolled (see `FarChunks`; `tuning.chunkSize` says why a hundred).
 */
export function chunkItems<T>(
  items: readonly T[],
  keyOf: (item: T) => string,
  previous: Chunking<T> | null,
  size: number = tuning.chunkSize,
  max = size + Math.ceil(size / tuning.chunkSlack),
  { wholeAppends = false }: ChunkingOptions = {},
): Chunking<T> {
  if (previous && extends_(items, previous)) return append(items, keyOf, previous, size, max, wholeAppends);
  if (previous) return patch(items, keyOf, previous, size, max);
  return rechunk(items, keyOf, null, size, max);
}

/**
 * The chunks of `previous` with those that hold the changed stretch of the list made again: the
 * items before and after it are the same objects in the same places, so their chunks stay as
 * they are and are not gone over. An action on one card of thousands touches a chunk or two.
 */
function patch<T>(items: readonly T[], keyOf: (item: T) => string, previous: Chunking<T>, size: number, max: number): Chunking<T> {
  const before = previous.items;
  if (items === before) return previous;
  const shorter = Math.min(items.length, before.length);
  let head = 0;
  while (head < shorter && items[head] === before[head]) head += 1;
  let tail = 0;
  while (tail < shorter - head && items[items.length - 1 - tail] === before[before.length - 1 - tail]) tail += 1;
  const chunks = previous.chunks;
  // The chunks [first, last) that hold the changed stretch before[head, before.length - tail),
  // which start at `start` and end at `end` of the list before.
  let first = 0;
  let start = 0;
  while (first < chunks.length && start + chunks[first].items.length <= head) start += chunks[first++].items.length;
  let last = first;
  let end = start;
  while (last < chunks.length && end < before.length - tail) end += chunks[last++].items.length;
  // Nothing was taken out (items put in between two chunks): the new ones join the chunk before.
  if (first === last && first > 0) start -= chunks[--first].items.length;
  else if (first === last && last < chunks.length) end += chunks[last++].items.length;
  const stretch = rechunk(
    items.slice(start, end + items.length - before.length),
    keyOf,
    new LazyChunking(chunks.slice(first, last), previous.nextId, before.slice(start, end), keyOf, null),
    size,
    max,
  );
  const kept = [...chunks.slice(0, first), ...stretch.chunks, ...chunks.slice(last)];
  return new LazyChunking(kept, stretch.nextId, items, keyOf, null);
}

/** `items` in chunks from scratch, each item staying in the chunk `previous` had it in where the order allows. */
function rechunk<T>(
  items: readonly T[],
  keyOf: (item: T) => string,
  previous: Chunking<T> | null,
  size: number,
  max: number,
): Chunking<T> {
  const runs: Run<T>[] = [];
  for (const item of items) {
    const id = previous?.chunkOf.get(keyOf(item)) ?? -1;
    const last = runs[runs.length - 1];
    if (last && last.id === id) last.items.push(item);
    else runs.push({ id, items: [item] });
  }

  // A chunk whose items now lie apart (one was moved) stays with its largest run; the other runs
  // are placed like new items.
  const largest = new Map<number, Run<T>>();
  for (const run of runs) {
    if (run.id < 0) continue;
    const best = largest.get(run.id);
    if (!best || run.items.length > best.items.length) largest.set(run.id, run);
  }

  const before = new Map<number, Chunk<T>>(previous?.chunks.map((chunk) => [chunk.id, chunk]));
  let nextId = previous?.nextId ?? 0;
  const out: Run<T>[] = [];
  // Loose items wait for the next kept chunk when the previous one is full.
  let loose: T[] = [];
  const flushLoose = () => {
    for (let start = 0; start < loose.length; start += size) {
      out.push({ id: nextId++, items: loose.slice(start, start + size) });
    }
    loose = [];
  };
  for (const run of runs) {
    if (run.id >= 0 && largest.get(run.id) === run) {
      if (loose.length > 0 && loose.length + run.items.length <= max) {
        run.items.unshift(...loose);
        loose = [];
      }
      flushLoose();
      out.push(run);
      continue;
    }
    const last = out[out.length - 1];
    const room = last && loose.length === 0 ? max - last.items.length : 0;
    if (room > 0) {
      last.items.push(...run.items.slice(0, room));
      loose.push(...run.items.slice(room));
    } else {
      loose.push(...run.items);
    }
  }
  flushLoose();

  const chunkOf = new Map<string, number>();
  const chunks = out.map((run) => {
    for (const item of run.items) chunkOf.set(keyOf(item), run.id);
    const old = before.get(run.id);
    return old && sameItems(old.items, run.items) ? old : { id: run.id, items: run.items };
  });
  return new LazyChunking(chunks, nextId, items, keyOf, chunkOf);
}

function sameItems<T>(a: readonly T[], b: readonly T[]): boolean {
  if (a.length !== b.length) return false;
  for (let index = 0; index < a.length; index += 1) if (a[index] !== b[index]) return false;
  return true;
}

/** Whether `items` starts with every item of `previous`, in its order (a list that grew at its end). */
function extends_<T>(items: readonly T[], previous: Chunking<T>): boolean {
  let index = 0;
  for (const chunk of previous.chunks) {
    for (const item of chunk.items) {
      if (items[index] !== item) return false;
      index += 1;
    }
  }
  return index > 0 && index <= items.length;
}

/** The chunks of `previous` with the items after them added to the last one and to new chunks. */
function append<T>(
  items: readonly T[],
  keyOf: (item: T) => string,
  previous: Chunking<T>,
  size: number,
  max: number,
  whole: boolean,
): Chunking<T> {
  let index = previous.items.length;
  if (index === items.length) return previous;
  const chunks = [...previous.chunks];
  // Taken over from `previous`, which makes its own again if it is asked: copying it would cost as
  // much as the list.
  const chunkOf = previous instanceof LazyChunking ? previous.takeMap() : null;
  let nextId = previous.nextId;
  const last = chunks[chunks.length - 1];
  const room = Math.min(max - last.items.length, items.length - index);
  if (room > 0 && (!whole || room === items.length - index)) {
    const added = items.slice(index, index + room);
    if (chunkOf) for (const item of added) chunkOf.set(keyOf(item), last.id);
    chunks[chunks.length - 1] = { id: last.id, items: [...last.items, ...added] };
    index += room;
  }
  for (; index < items.length; index += size) {
    const id = nextId++;
    const added = items.slice(index, index + size);
    if (chunkOf) for (const item of added) chunkOf.set(keyOf(item), id);
    chunks.push({ id, items: added });
  }
  return new LazyChunking(chunks, nextId, items, keyOf, chunkOf);
}
