/**
 * How many lists are still adding or taking out cards a slice per frame. Work that only pays off
 * later (the frame's warm-up of screens not yet shown) waits until none is, so that it never
 * holds up a list the user is waiting for.
 */
let atWork = 0;
const waiting = new Set<() => void>();

/** Counts one list as at work until the returned function is called (once). */
export function holdListWork(): () => void {
  atWork += 1;
  let held = true;
  return () => {
    if (!held) return;
    held = false;
    atWork -= 1;
    if (atWork > 0) return;
    for (const wake of [...waiting]) wake();
  };
}

/**
 * Calls `then` once no list is at work and a frame and then `quietMs` have passed with none
 * starting, so that a list whose records came in the same task has had its first commit. Gives
 * back its cancel.
 */
export function whenListsRest(then: () => void, quietMs = 0): () => void {
  let frame = 0;
  let timer = 0;
  const check = () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    if (atWork > 0) {
      waiting.add(check);
      return;
    }
    waiting.delete(check);
    frame = requestAnimationFrame(() => (timer = window.setTimeout(() => (atWork > 0 ? check() : then()), quietMs)));
  };
  check();
  return () => {
    waiting.delete(check);
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}
