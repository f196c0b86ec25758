import { useContext, useEffect, useLayoutEffect, useState } from "react";
import { DepartureContext } from "./departure";
import { useIncrementalList, type IncrementalListOptions } from "./useIncrementalList";

const noItems: readonly never[] = [];

/** The most a list that is left waits for the next screen's first frame, in milliseconds. */
const departureWaitMs = 200;

/**
 * `useIncrementalList` for a list on a screen that can be left (see `Departure`): once its screen
 * is left, the list takes its cards out a slice at a time, all of them out of view, and holds the
 * screen in the page until the last is gone.
 */
export function useDrainingList<T>(
  items: readonly T[],
  keyOf: (item: T) => string,
  options?: IncrementalListOptions,
): readonly T[] {
  const departure = useContext(DepartureContext);
  const { leaving } = departure;
  // The cards start to go once the next screen has been painted. From the commit that shows it,
  // the list would first compare its thousands of cards against none, in the task that has to
  // paint that screen.
  const [draining, setDraining] = useState(false);
  useEffect(() => {
    if (!leaving) return;
    let timer = 0;
    // A hidden window draws no frame: the wait then ends on its own.
    const fallback = window.setTimeout(() => setDraining(true), departureWaitMs);
    const frame = requestAnimationFrame(() => (timer = window.setTimeout(() => setDraining(true), 0)));
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      clearTimeout(fallback);
    };
  }, [leaving]);
  const gone = leaving && draining;
  const shown = useIncrementalList(
    gone ? noItems : items,
    keyOf,
    gone ? { ...options, cover: 0, removalsAtOnce: 0 } : options,
  );
  const empty = shown.length === 0;
  useLayoutEffect(() => {
    if (leaving && !empty) return departure.hold();
  }, [departure, leaving, empty]);
  return shown;
}
