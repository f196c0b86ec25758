import { describe, expect, it } from "vitest";
import { opensUpward } from "./useMenuPlacement";

describe("opensUpward", () => {
  // The visible area runs from 100 to 600; a menu 170 high, opened below or above its button.
  const area = { top: 100, bottom: 600 };
  it.each([
    // menu below, menu above, upward
    [{ top: 300, bottom: 470 }, { top: 90, bottom: 260 }, false], // fits below: never turned
    [{ top: 430, bottom: 600 }, { top: 220, bottom: 390 }, false], // ends on the area's edge
    [{ top: 520, bottom: 690 }, { top: 310, bottom: 480 }, true], // cut below, fits above
    [{ top: 500, bottom: 670 }, { top: 40, bottom: 210 }, true], // cut on both sides, less above
    [{ top: 480, bottom: 650 }, { top: 0, bottom: 170 }, false], // cut on both sides, less below
  ])("below %j, above %j: upward %s", (below, above, upward) => {
    expect(opensUpward(area, below, above)).toBe(upward);
  });
});
