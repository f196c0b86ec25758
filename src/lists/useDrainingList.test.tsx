import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";
import { DepartureContext, makeDeparture, type Departure } from "./departure";
import { useDrainingList } from "./useDrainingList";

const keyOf = (item: string) => item;
const items = Array.from({ length: 1500 }, (_, i) => `n${i}`);

function renderList(departure: Departure) {
  let current = departure;
  const wrapper = ({ children }: { children: ReactNode }) => (
    <DepartureContext.Provider value={current}>{children}</DepartureContext.Provider>
  );
  const view = renderHook(() => useDrainingList(items, keyOf, { firstSlice: 1500, removals: 600 }), { wrapper });
  return {
    ...view,
    leave(next: Departure) {
      current = next;
      view.rerender();
    },
  };
}

describe("useDrainingList", () => {
  it("once its screen is left, empties a slice at a time and then lets the screen go, once", async () => {
    const onEmpty = vi.fn();
    const list = renderList(makeDeparture(false, () => {}));
    expect(list.result.current).toBe(items);

    const departure = makeDeparture(true, onEmpty);
    list.leave(departure);
    // Out of view, so nothing has to go in the commit that leaves: the slices after it take them.
    expect(list.result.current).toEqual(items);
    expect(departure.idle()).toBe(false);
    await waitFor(() => expect(list.result.current).toEqual([]));
    await waitFor(() => expect(onEmpty).toHaveBeenCalledTimes(1));
    expect(departure.idle()).toBe(true);
  });

  it("holds nothing while its screen is shown", () => {
    const departure = makeDeparture(false, () => {});
    renderList(departure);
    expect(departure.idle()).toBe(true);
  });
});
