import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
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

  it("fills a list that has shown nothing yet in larger slices than it adds to one that has", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    try {
      const all = range(0, 1000);
      const sizes = { firstSlice: 10, slice: 300, fillSlice: 1000 };
      // Lists before the change, cards shown at once, cards shown after one slice.
      const cases: [string, string[][], number, number][] = [
        // From nothing (as the first load comes): the first screenful, then everything.
        ["empty", [[]], 10, 1000],
        // Ten cards were there: ten new ones at once, then a slice of 300.
        ["shown", [range(0, 10)], 20, 320],
        // Emptied since (a search that matched nothing): as a list that shows cards.
        ["emptied", [range(0, 10), []], 10, 310],
      ];
      for (const [name, [first, ...then], atOnce, afterOneSlice] of cases) {
        const { result, rerender, unmount } = renderHook(({ items }) => useIncrementalList(items, keyOf, sizes), {
          initialProps: { items: first },
        });
        for (const items of then) rerender({ items });
        rerender({ items: all });
        expect(result.current.length, name).toBe(atOnce);
        act(() => vi.advanceTimersByTime(30));
        expect(result.current.length, name).toBe(afterOneSlice);
        expect(result.current, name).toEqual(all.slice(0, afterOneSlice));
        unmount();
      }
    } finally {
      vi.useRealTimers();
    }
  });

  it("takes out the items that left a slice at a time from the top, the others staying in place", async () => {
    const all = range(0, 2000);
    const { result, rerender } = renderHook(
      ({ items }) => useIncrementalList(items, keyOf, { firstSlice: 2000, removals: 100 }),
      { initialProps: { items: all } },
    );
    expect(result.current).toBe(all);

    // Every tenth stays: the first hundred that left go at once and so does every one above the
    // first 24 listed (n230); the rest stay after their neighbours until later slices.
    const narrowed = all.filter((_, index) => index % 10 === 0);
    rerender({ items: narrowed });
    expect(result.current).toEqual([...narrowed.slice(0, 24), ...range(231, 2000)]);
    // Widened again before every one has gone: the new items join in the list's order, and the
    // items that are listed again are kept.
    const widened = [...range(0, 30), ...range(1500, 1600)];
    rerender({ items: widened });
    expect(result.current.slice(0, 30)).toEqual(range(0, 30));
    await waitFor(() => expect(result.current).toBe(widened));

    // A list shorter than a window takes every item that left out at once.
    rerender({ items: range(1500, 1510) });
    expect(result.current).toEqual(range(1500, 1510));
  });

  it("keeps every card of the list shown when a slice asked for before a change is rendered after it", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    try {
      const all = range(0, 2000);
      const { result, rerender } = renderHook(
        ({ items, firstSlice }) => useIncrementalList(items, keyOf, { firstSlice, removals: 100 }),
        { initialProps: { items: all, firstSlice: 2000 } },
      );
      rerender({ items: all.filter((_, index) => index % 10 === 0), firstSlice: 20 });
      const narrowed = result.current;
      expect(narrowed.length).toBeGreaterThan(1000);

      // The next slice of the narrowed list is asked for, and before React renders it the list
      // goes back to every item: what is shown is all still listed, and none of it may go.
      act(() => {
        vi.advanceTimersByTime(30);
        rerender({ items: all, firstSlice: 20 });
      });
      const shown = new Set(result.current);
      expect(narrowed.filter((item) => !shown.has(item))).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });

  it("adds a good part of the list each slice however slow every slice is, so a long list never crawls", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    let clock = 0;
    const now = vi.spyOn(performance, "now").mockImplementation(() => clock);
    try {
      const all = range(0, 10_000);
      const folder = all.filter((_, index) => index % 5 === 1);
      const { result, rerender } = renderHook(
        ({ items, firstSlice }) => {
          // On a busy machine: re-rendering the rows already there takes 60 ms, however few join.
          clock += 60;
          return useIncrementalList(items, keyOf, { firstSlice });
        },
        { initialProps: { items: folder, firstSlice: 2000 } },
      );
      expect(result.current).toBe(folder);

      // Back to every note: 8 000 to add. Slices sized by their time alone shrank to twenty rows.
      rerender({ items: all, firstSlice: 30 });
      let slices = 0;
      while (result.current !== all && slices < 1000) {
        act(() => vi.advanceTimersByTime(30));
        slices += 1;
      }
      expect(slices).toBeLessThanOrEqual(60);
    } finally {
      now.mockRestore();
      vi.useRealTimers();
    }
  });
});
