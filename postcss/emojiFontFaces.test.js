import { describe, expect, it } from "vitest";
import { emojiRanges } from "./emojiFontFaces.js";

const covered = (code) =>
  emojiRanges().some((range) => {
    const [first, last = first] = range.slice(2).split("-").map((part) => parseInt(part, 16));
    return first <= code && code <= last;
  });

describe("emojiRanges", () => {
  it.each([
    ["1F600", true], // 😀, drawn in black and white by the text font otherwise
    ["1F431", true], // 🐱
    ["1F1EF", true], // a flag's regional indicator
    ["231A", true], // ⌚, emoji by default in the first plane
    ["31", false], // digits, # and © are text unless a selector asks for an emoji
    ["23", false],
    ["A9", false],
    ["2764", false], // ❤ is text by default; ❤️ carries the selector
    ["263A", false], // ☺
  ])("U+%s covered: %s", (code, expected) => {
    expect(covered(parseInt(code, 16))).toBe(expected);
  });
});
