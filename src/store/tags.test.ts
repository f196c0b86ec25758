import { describe, expect, it, vi } from "vitest";
import { extractHashtags, mergeNewTags, normalizeTagName } from "./tags";

describe("extractHashtags", () => {
  it.each([
    ["#Tag then #tag", ["tag"]],
    ["##x", ["x"]],
    ["a#b", ["b"]],
    ["#-", ["-"]],
    ["#x,y", ["x"]],
    ["# blank", []],
    ["#日本語 and #ÄÖ", ["日本語", "äö"]],
    ["#cafe\u0301", ["cafe"]],
    ["#a_b-c2 #٣", ["a_b-c2", "٣"]],
    ["#ΣΑΣ", ["σας"]],
    ["no tags", []],
  ])("%j gives %j", (text, expected) => {
    expect(extractHashtags(text)).toEqual(expected);
  });
});

describe("normalizeTagName", () => {
  it.each([
    ["  #Work ", "work"],
    ["###a#b", "a#b"],
    ["# word", " word"],
    ["\uFEFF#x", "x"],
    ["\u0085x", "\u0085x"],
    ["#", ""],
    ["   ", ""],
  ])("%j becomes %j", (name, expected) => {
    expect(normalizeTagName(name)).toBe(expected);
  });
});

describe("mergeNewTags", () => {
  const known = [{ name: "a", createdAt: 1 }];

  it("returns the same list when nothing is new", () => {
    expect(mergeNewTags(known, [])).toBe(known);
    expect(mergeNewTags(known, ["a", "#A", " "])).toBe(known);
  });

  it("appends normalised new names once, stamped with the current time", () => {
    vi.spyOn(Date, "now").mockReturnValue(42);
    const merged = mergeNewTags(known, ["b", "a", "#B", "c"]);
    expect(merged).toEqual([
      { name: "a", createdAt: 1 },
      { name: "b", createdAt: 42 },
      { name: "c", createdAt: 42 },
    ]);
    expect(merged[0]).toBe(known[0]);
    expect(known).toHaveLength(1);
  });
});
