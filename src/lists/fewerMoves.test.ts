import { describe, expect, it } from "vitest";
import { childrenToRemake } from "./fewerMoves";

const keys = (n: number) => Array.from({ length: n }, (_, i) => `k${i}`);
const moved = (list: string[], from: number, to: number) => {
  const next = list.filter((_, i) => i !== from);
  next.splice(to, 0, list[from]);
  return next;
};

describe("childrenToRemake", () => {
  const before = keys(40);

  it.each([
    { name: "a card taken up past many is made afresh, alone", next: moved(before, 30, 1), remade: [1] },
    { name: "a card taken down is made afresh, alone", next: moved(before, 1, 30), remade: [30] },
    { name: "of two neighbours swapped, one is made afresh", next: moved(before, 5, 4), remade: [4] },
    { name: "cards added, removed or replaced in place move nothing", next: ["new", ...before.slice(0, 10), "k12", "other"], remade: null },
    { name: "a list grown at its end moves nothing", next: [...before, "k40"], remade: null },
    {
      name: "two cards taken up are the two made afresh",
      next: ["k0", "k30", "k35", ...before.slice(1).filter((k) => k !== "k30" && k !== "k35")],
      remade: [1, 2],
    },
    { name: "a reversed list keeps one card", next: [...before].reverse(), remade: keys(39).map((_, i) => i) },
  ])("$name", ({ next, remade }) => {
    expect(childrenToRemake(before, next)).toEqual(remade);
  });

  it("leaves the rest in their old order, so React moves none of them", () => {
    const next = ["k0", "k39", "k20", ...before.slice(1).filter((k) => k !== "k39" && k !== "k20"), "new"];
    const remade = new Set(childrenToRemake(before, next));
    const olds = next.filter((k, i) => !remade.has(i) && before.includes(k)).map((k) => before.indexOf(k));
    expect(olds).toEqual([...olds].sort((a, b) => a - b));
    expect(remade.size).toBe(2);
  });
});
