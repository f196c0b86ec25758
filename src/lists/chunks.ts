/** A run of consecutive list items drawn as one element of the list. */
export interface Chunk<T> {
  /** Stable while the chunk lives: the element's key. */
  id: number;
  items: readonly T[];
}

export interface Chunking<T> {
  chunks: readonly Chunk<T>[];
  /** The chunk id of every item, by key. */
  chunkOf: ReadonlyMap<string, number>;
  nextId: number;
}

interface Run<T> {
  /** The chunk the run's items were in, or -1 for items new to the list (and runs that lost theirs). */
  id: number;
  items: T[];
}

/**
 * Splits `items` into chunks of at most `max` items, in order, each item staying in the chunk it
 * was in before wherever the order allows. A chunk whose items are unchanged is the same object as
 * before, so its element is passed over; a change touches the chunks around it, not the list.
 *
 * Thousands of cards side by side make the web view walk all of them whenever one is added, moved
 * or removed; a few hundred chunks of them it walks at once. Only an item that is moved to another
 * place of the order (or new to the list) changes chunk. A chunk is also what comes into the
 * drawing as the list is scrolled (see `FarChunks`): with a hundred cards a chunk a sweep over the
 * whole list keeps the frame rate of a plain page, with fifty it did not.
 */
export function chunkItems<T>(
  items: readonly T[],
  keyOf: (item: T) => string,
  previous: Chunking<T> | null,
  size = 100,
  max = size + Math.ceil(size / 4),
): Chunking<T> {
  if (previous && extends_(items, previous)) return append(items, keyOf, previous, size, max);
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
  return { chunks, chunkOf, nextId };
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
function append<T>(items: readonly T[], keyOf: (item: T) => string, previous: Chunking<T>, size: number, max: number): Chunking<T> {
  const chunks = [...previous.chunks];
  // Shared with `previous`, which the caller gives up: copying it would cost as much as the list.
  const chunkOf = previous.chunkOf as Map<string, number>;
  let nextId = previous.nextId;
  let index = chunks.reduce((count, chunk) => count + chunk.items.length, 0);
  if (index === items.length) return previous;
  const last = chunks[chunks.length - 1];
  const room = Math.min(max - last.items.length, items.length - index);
  if (room > 0) {
    const added = items.slice(index, index + room);
    for (const item of added) chunkOf.set(keyOf(item), last.id);
    chunks[chunks.length - 1] = { id: last.id, items: [...last.items, ...added] };
    index += room;
  }
  for (; index < items.length; index += size) {
    const id = nextId++;
    const added = items.slice(index, index + size);
    for (const item of added) chunkOf.set(keyOf(item), id);
    chunks.push({ id, items: added });
  }
  return { chunks, chunkOf, nextId };
}
