import { useContext, useLayoutEffect } from "react";
import { DepartureContext } from "./departure";
import { useIncrementalList, type IncrementalListOptions } from "./useIncrementalList";

const noItems: readonly never[] = [];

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
  const shown = useIncrementalList(
    leaving ? noItems : items,
    keyOf,
    leaving ? { ...options, cover: 0, removalsAtOnce: 0 } : options,
  );
  const empty = shown.length === 0;
  useLayoutEffect(() => {
    if (leaving && !empty) return departure.hold();
  }, [departure, leaving, empty]);
  return shown;
}
