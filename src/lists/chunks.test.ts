import { describe, expect, it } from "vitest";
import { chunkItems, type Chunking } from "./chunks";

const keyOf = (item: string) => item;
const range = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => `n${from + i}`);
const sizes = (chunking: Chunking<string>) => chunking.chunks.map((chunk) => chunk.items.length);
const flat = (chunking: Chunking<string>) => chunking.chunks.flatMap((chunk) => chunk.items);

describe("chunkItems", () => {
  const first = chunkItems(range(0, 120), keyOf, null, 50, 100);

  it("cuts a new list into chunks of the given size", () => {
    expect(sizes(first)).toEqual([50, 50, 20]);
    expect(flat(first)).toEqual(range(0, 120));
  });

  // Each change keeps every item once and in order, and leaves the chunks it does not touch as they were.
  it.each([
    { name: "a new item at the top joins the first chunk", items: ["new", ...range(0, 120)], sizes: [51, 50, 20], same: [1, 2] },
    { name: "a removal shrinks only its chunk", items: range(0, 120).filter((item) => item !== "n60"), sizes: [50, 49, 20], same: [0, 2] },
    {
      name: "a moved item leaves its chunk for the one at its new place",
      items: ["n70", ...range(0, 120).filter((item) => item !== "n70")],
      sizes: [51, 49, 20],
      same: [2],
    },
    { name: "items added at the end fill the last chunk, then new ones", items: range(0, 300), sizes: [50, 50, 100, 50, 50], same: [0, 1] },
    { name: "a narrowed list keeps each survivor where it was", items: ["n3", "n77", "n110"], sizes: [1, 1, 1], same: [] },
  ])("$name", ({ items, sizes: expected, same }) => {
    const next = chunkItems(items, keyOf, first, 50, 100);
    expect(flat(next)).toEqual(items);
    expect(sizes(next)).toEqual(expected);
    for (const index of same) expect(next.chunks).toContain(first.chunks[index]);
    expect(new Set(next.chunks.map((chunk) => chunk.id)).size).toBe(next.chunks.length);
  });

  it("adds items at the end of a list to its last chunk and then to new ones, as a new list would", () => {
    const grown = chunkItems(range(0, 300), keyOf, chunkItems(range(0, 120), keyOf, null, 50, 100), 50, 100);
    expect(sizes(grown)).toEqual([50, 50, 100, 50, 50]);
    expect(flat(grown)).toEqual(range(0, 300));
    expect(grown.chunkOf.get("n299")).toBe(grown.chunks[4].id);
    const again = chunkItems(["new", ...range(0, 300)], keyOf, grown, 50, 100);
    expect(sizes(again)).toEqual([51, 50, 100, 50, 50]);
  });

  it("with whole appends, adds items at the end to the last chunk only when they all fit there", () => {
    const whole = { wholeAppends: true };
    const start = chunkItems(range(0, 12), keyOf, null, 50, 100, whole);
    const fits = chunkItems(range(0, 100), keyOf, start, 50, 100, whole);
    expect(sizes(fits)).toEqual([100]);
    expect(fits.chunks[0].id).toBe(start.chunks[0].id);
    const grown = chunkItems(range(0, 230), keyOf, fits, 50, 100, whole);
    expect(sizes(grown)).toEqual([100, 50, 50, 30]);
    expect(grown.chunks[0]).toBe(fits.chunks[0]);
    expect(flat(grown)).toEqual(range(0, 230));
    for (const chunk of grown.chunks) for (const item of chunk.items) expect(grown.chunkOf.get(item)).toBe(chunk.id);
    // The same list in one go is cut as before.
    expect(sizes(chunkItems(range(0, 230), keyOf, null, 50, 100, whole))).toEqual([50, 50, 50, 50, 30]);
  });

  it("knows each item's chunk after changes that touched a few chunks only", () => {
    // n70 moved to the top, then n100 taken out: a later narrowing still finds every survivor's chunk.
    const moved = chunkItems(["n70", ...range(0, 120).filter((item) => item !== "n70")], keyOf, first, 50, 100);
    const again = chunkItems(flat(moved).filter((item) => item !== "n100"), keyOf, moved, 50, 100);
    expect(again.chunks[0]).toBe(moved.chunks[0]);
    for (const chunk of again.chunks) for (const item of chunk.items) expect(again.chunkOf.get(item)).toBe(chunk.id);
    const narrowed = chunkItems(["n70", "n80", "n119"], keyOf, again, 50, 100);
    expect(narrowed.chunks.map((chunk) => chunk.id)).toEqual(["n70", "n80", "n119"].map((item) => again.chunkOf.get(item)));
  });

  it("puts items back into the chunks of their neighbours when a narrowed list widens again", () => {
    const narrowed = chunkItems(["n3", "n77", "n110"], keyOf, first, 50, 100);
    const widened = chunkItems(range(0, 120), keyOf, narrowed, 50, 100);
    expect(flat(widened)).toEqual(range(0, 120));
    // The items before a survivor join the chunk before them while it has room (at most 100).
    expect(widened.chunks.map((chunk) => chunk.id)).toEqual(narrowed.chunks.map((chunk) => chunk.id));
    expect(sizes(widened)).toEqual([77, 33, 10]);
  });
});
