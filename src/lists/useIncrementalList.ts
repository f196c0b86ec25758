import { startTransition, useEffect, useLayoutEffect, useRef, useState } from "react";
import { holdListWork } from "./listWork";
import { tuning } from "./tuning";

export interface IncrementalListOptions {
  /** New items rendered at once when the list changes: enough to fill a tall window. */
  firstSlice?: number;
  /** New items added by the first later slice; the size then follows how long slices take. */
  slice?: number;
  /** The same for a list that had shown no item yet when its items came (by default `tuning.fillSlice`). */
  fillSlice?: number;
  /**
   * Items that have left the list taken out at once (the topmost); later slices take out more
   * when they prove fast.
   */
  removals?: number;
  /**
   * Of those, how many go in the very commit that changes the list (by default `removals`). A list
   * whose screen has just been left and is out of view takes none out then: nothing of it is
   * seen, and the commit that shows the next screen has enough to do.
   */
  removalsAtOnce?: number;
  /**
   * Items that have left the list stay for a later slice only below this many listed items: more
   * than a tall window shows, so that what is in view is the new list at once. 0 for a list out
   * of view.
   */
  cover?: number;
}

interface Shown<T> {
  items: readonly T[];
  /** `items` itself once every item is rendered and every item that left is taken out. */
  shown: readonly T[];
  /** How many leading items of `items` are all in `shown`. */
  prefix: number;
  /** How many new items the next slice adds. */
  slice: number;
  /** How many items that left this state took out. */
  takenOut: number;
  /** When the slice that made this state was asked for (0: not a slice). */
  requestedAt: number;
  /**
   * The list had shown no item yet when `items` came (a screen's first list): its slices may be
   * larger (`tuning.fillSlice`). A list emptied since (a search that matched nothing) is not.
   */
  filling: boolean;
}

/**
 * The part of `items` to render now, in their order. When `items` changes, everything already
 * rendered stays and at most `firstSlice` items new to the list join it, so the top of the list
 * is complete at once; the others follow a slice per frame, each small enough to keep input
 * answered, until every item is rendered. Likewise, of the rendered items that have left the list,
 * the first `removals` (from the top, and at least all those above a window's worth of listed
 * items) go at once and the others stay in their places below, to go in later slices. Items
 * are told apart by `keyOf`.
 *
 * Mounting thousands of rows in one go blocks the page for seconds in a software-rendered web
 * view, and taking thousands out costs the web view about as much per row again (a filter that
 * leaves 2 000 of 10 000 cards held it for 150 ms); re-rendering rows that exist costs little once
 * they are memoised.
 */
export function useIncrementalList<T>(
  items: readonly T[],
  keyOf: (item: T) => string,
  {
    firstSlice = tuning.firstSlice,
    slice = tuning.slice,
    fillSlice = tuning.fillSlice,
    removals = tuning.removals,
    removalsAtOnce = removals,
    cover = tuning.cover,
  }: IncrementalListOptions = {},
): readonly T[] {
  // Every render starts from what the last commit showed. Kept in React state instead, it would
  // be replayed: an update that waits behind later ones (a slice behind a click, say) is applied
  // again to the state before it, without the list change made while rendering, and the cards
  // taken out since came back, to be taken out again by the next slices.
  const committed = useRef<Shown<T> | null>(null);
  const [request, setRequest] = useState<SliceRequest<T> | null>(null);
  /* eslint-disable react-hooks/refs -- every render starts from the last commit (above), and so does all that follows from it. */
  const base = committed.current;
  let current: Shown<T>;
  if (base === null || base.items !== items) {
    const filling = base === null || (base.filling && base.shown.length === 0);
    current = take(items, base, keyOf, firstSlice, filling ? fillSlice : slice, removalsAtOnce, cover, filling);
  } else if (request?.from === base) {
    current = {
      ...take(items, base, keyOf, base.slice, request.size, request.removals, cover, base.filling),
      requestedAt: request.at,
    };
  } else {
    // Nothing new, or a request for a state that is gone: its successor asks again.
    current = base;
  }

  const complete = current.shown === items;
  useEffect(() => (complete ? undefined : holdListWork()), [complete]);
  // How long the last slice took to render and commit sizes the next one, so that each stays a
  // short task whatever the device and whatever else it is doing. Taken as the commit ends: by the
  // time passive effects run, a frame may have been drawn, and its time is not the slice's.
  const took = useRef(0);
  useLayoutEffect(() => {
    committed.current = current;
    took.current = current.requestedAt === 0 ? 0 : performance.now() - current.requestedAt;
  }, [current]);
  useEffect(() => {
    const rendered = took.current;
    if (complete) return;
    let frame = 0;
    let timer = 0;
    const grow = () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      const perMs = current.slice / Math.max(1, rendered);
      const budget = current.filling ? tuning.fillBudgetMs : tuning.sliceBudgetMs;
      const next = rendered === 0 ? current.slice : perMs * budget;
      // No slice takes longer than the ceiling to render and commit where it can (the web view's
      // own layout and paint of the new rows come on top). But every slice also re-renders the
      // rows already there, a cost that grows with the list and that no smaller slice saves: a
      // slice never adds fewer than a share of the rows shown, so that a long list, on a busy
      // machine, does not crawl a slice per handful of rows; nor more than the web view makes in
      // about a tenth of a second.
      const floor = Math.max(tuning.minSlice, current.shown.length / tuning.sliceShareOfShown);
      const ceiling = rendered === 0 ? Infinity : perMs * tuning.sliceCeilingMs;
      const timed = Math.min(
        current.slice * tuning.sliceGrowth,
        ceiling,
        Math.max(current.slice / tuning.sliceGrowth, next),
      );
      const size = Math.round(Math.min(tuning.maxSlice, Math.max(floor, timed)));
      // Taking cards out costs the web view about as much again after the commit, so the
      // count grows only up to what the ceiling allows, and never drops below the first.
      // While items that left stay, a key that narrows the list again must take out at once
      // all of them above the first listed ones: the fewer are left, the shorter that is. A
      // list out of view (cover 0) keeps its count, as its slices share the frames of the
      // screen now shown.
      const faster =
        cover > 0 && rendered > 0 && current.takenOut > 0 ? (current.takenOut * tuning.sliceCeilingMs) / rendered : 0;
      const out = Math.round(Math.min(tuning.maxRemovals, Math.max(removals, faster)));
      const at = performance.now();
      startTransition(() => setRequest({ from: current, size, removals: out, at }));
    };
    // The next frame or a short wait, whichever comes first, with room between slices for the web
    // view to paint: in WebKitGTK work that is always due (0 ms timers, posted messages) outranks
    // painting. The wait also keeps slices coming while frames are slow or the window is hidden.
    frame = requestAnimationFrame(grow);
    timer = window.setTimeout(grow, tuning.sliceWaitMs);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [current, complete, removals, cover]);

  return current.shown;
  /* eslint-enable react-hooks/refs */
}

/** A slice asked for: the next one after `from`, if that is still what the list shows. */
interface SliceRequest<T> {
  from: Shown<T>;
  /** New items the slice after this one adds. */
  size: number;
  /** Items that left the list this slice takes out. */
  removals: number;
  /** When it was asked for. */
  at: number;
}

/**
 * `items` limited to what `previous` showed plus `allowance` new items, in order, with some of
 * the items that `previous` showed and `items` no longer holds kept for a later slice, each after
 * the item it followed (see `leftBehind`).
 */
function take<T>(
  items: readonly T[],
  previous: Shown<T> | null,
  keyOf: (item: T) => string,
  allowance: number,
  slice: number,
  removals: number,
  cover: number,
  filling: boolean,
): Shown<T> {
  if (previous && previous.items === items && previous.prefix === previous.shown.length) {
    // Only a prefix was shown: the next slice extends it.
    const prefix = Math.min(items.length, previous.prefix + allowance);
    return finish(items, items.slice(0, prefix), prefix, slice, false, filling);
  }
  const edited = previous ? takeEdited(items, previous, keyOf, allowance, removals) : false;
  if (edited) return finish(items, items, items.length, slice, false, filling);
  const known = new Set(previous ? previous.shown.map(keyOf) : []);
  const left = previous ? leftBehind(items, previous.shown, keyOf, removals, cover) : null;
  const staying = left?.staying ?? null;
  const shown: T[] = [...(staying?.get(null) ?? [])];
  let fresh = 0;
  let prefix = -1;
  for (let index = 0; index < items.length; index += 1) {
    const item = items[index];
    const key = keyOf(item);
    if (known.has(key)) {
      shown.push(item);
      const after = staying?.get(key);
      if (after) shown.push(...after);
    } else if (fresh < allowance) {
      fresh += 1;
      shown.push(item);
    } else if (prefix < 0) {
      prefix = index;
      // With nothing shown before, nothing past here is shown now: a first list of 100 000 is
      // not walked to its end.
      if (known.size === 0) break;
    }
  }
  return finish(items, shown, prefix < 0 ? items.length : prefix, slice, staying !== null, filling, left?.removed ?? 0);
}

/**
 * Whether `items` is the complete list that `previous` showed in full, changed in one stretch
 * (records replaced, a few added, removed or moved) small enough to render at once. Finds the
 * stretch by comparing keys from both ends, so that an action on one card of thousands does not
 * build sets of every key.
 */
function takeEdited<T>(
  items: readonly T[],
  previous: Shown<T>,
  keyOf: (item: T) => string,
  allowance: number,
  removals: number,
): boolean {
  const before = previous.items;
  if (previous.shown !== before) return false;
  const shorter = Math.min(items.length, before.length);
  let head = 0;
  while (head < shorter && keyOf(items[head]) === keyOf(before[head])) head += 1;
  let tail = 0;
  while (tail < shorter - head && keyOf(items[items.length - 1 - tail]) === keyOf(before[before.length - 1 - tail])) {
    tail += 1;
  }
  if (items.length + before.length - 2 * (head + tail) > tuning.stretchLimit) return false;
  const now = items.slice(head, items.length - tail);
  const then = before.slice(head, before.length - tail);
  const thenKeys = new Set(then.map(keyOf));
  const nowKeys = new Set(now.map(keyOf));
  const added = now.filter((item) => !thenKeys.has(keyOf(item))).length;
  const left = then.filter((item) => !nowKeys.has(keyOf(item))).length;
  return added <= allowance && left <= removals;
}

/**
 * The items of `shown` that have left `items` and stay for a later slice, by the key of the
 * listed item they follow in `shown` (null: before every one): all but the first `removals`, and
 * none above the first `cover` listed items; and how many are taken out now.
 */
function leftBehind<T>(
  items: readonly T[],
  shown: readonly T[],
  keyOf: (item: T) => string,
  removals: number,
  cover: number,
): { staying: Map<string | null, T[]> | null; removed: number } {
  // Nothing was shown: no set of every listed key, which costs a first list of 100 000 30 ms.
  if (shown.length === 0) return { staying: null, removed: 0 };
  const listed = new Set(items.map(keyOf));
  let removed = 0;
  let seen = 0;
  let anchor: string | null = null;
  let staying: Map<string | null, T[]> | null = null;
  for (const item of shown) {
    const key = keyOf(item);
    if (listed.has(key)) {
      anchor = key;
      seen += 1;
    } else if (removed < removals || seen < cover) {
      removed += 1;
    } else {
      staying ??= new Map();
      const after = staying.get(anchor);
      if (after) after.push(item);
      else staying.set(anchor, [item]);
    }
  }
  return { staying, removed };
}

function finish<T>(
  items: readonly T[],
  shown: readonly T[],
  prefix: number,
  slice: number,
  leaving: boolean,
  filling: boolean,
  takenOut = 0,
): Shown<T> {
  // A complete list is the caller's own array, so memoised rows below compare equal.
  const complete = !leaving && shown.length === items.length;
  return { items, shown: complete ? items : shown, prefix, slice, takenOut, requestedAt: 0, filling };
}
