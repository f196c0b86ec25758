import { renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useIncrementalList } from "./useIncrementalList";

const keyOf = (item: string) => item;
const range = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => `n${from + i}`);

describe("useIncrementalList", () => {
  it("renders the first slice at once and then every item, in order", async () => {
    const items = range(0, 500);
    const { result } = renderHook(() => useIncrementalList(items, keyOf, { firstSlice: 20, slice: 50 }));
    expect(result.current).toEqual(items.slice(0, 20));
    await waitFor(() => expect(result.current).toBe(items));
  });

  it("keeps what is rendered when the list changes and adds new items a slice at a time", async () => {
    const first = range(0, 30);
    const { result, rerender } = renderHook(({ items }) => useIncrementalList(items, keyOf, { firstSlice: 10 }), {
      initialProps: { items: first },
    });
    await waitFor(() => expect(result.current).toBe(first));

    // A reorder and a removal: everything is still rendered, at once.
    const moved = [first[29], ...first.slice(0, 29).filter((item) => item !== "n5")];
    rerender({ items: moved });
    expect(result.current).toBe(moved);

    // Many new items among the known ones: the known stay, ten new ones join in order, the rest follow.
    const widened = [...range(100, 200), ...moved];
    rerender({ items: widened });
    expect(result.current).toEqual([...range(100, 110), ...moved]);
    await waitFor(() => expect(result.current).toBe(widened));
  });
});
