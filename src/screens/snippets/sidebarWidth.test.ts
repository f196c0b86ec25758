import { describe, expect, it } from "vitest";
import { clampSidebarWidth, loadSidebarWidth, sidebarWidthStorageKey } from "./sidebarWidth";

describe("clampSidebarWidth", () => {
  it.each([
    // width, container, expected
    [256, 1040, 256],
    [900, 1040, 420], // upper bound of the sidebar itself
    [400, 700, 340], // leaves 360 pixels to the main column
    [100, 1040, 220],
    [-50, 1040, 220],
    [300, 580, 220], // exactly the narrowest container that still allows 220
    [300, 400, 220], // narrower still: the lower bound wins
  ])("width %d in a container of %d gives %d", (width, container, expected) => {
    expect(clampSidebarWidth(width, container)).toBe(expected);
  });
});

describe("loadSidebarWidth", () => {
  it.each([
    [null, 256],
    ["", 256],
    ["abc", 256],
    ["Infinity", 256],
    ["300", 300],
    ["-40", -40], // brought into bounds by the frame's fitting, not here
    ["1e3", 1000],
  ])("stored %j gives %d", (stored, expected) => {
    if (stored !== null) localStorage.setItem(sidebarWidthStorageKey, stored);
    expect(loadSidebarWidth()).toBe(expected);
  });
});
