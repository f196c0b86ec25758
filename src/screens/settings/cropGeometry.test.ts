import { describe, expect, it } from "vitest";
import {
  displaySizeOf,
  dragModeAt,
  handlePoint,
  movedCircle,
  resizedCircle,
  sourceSquare,
  startCircle,
} from "./cropGeometry";

describe("crop geometry", () => {
  it.each([
    // natural size, shown size, starting circle
    [[1000, 500], [400, 200], { centerX: 200, centerY: 100, radius: 90 }],
    [[300, 200], [300, 200], { centerX: 150, centerY: 100, radius: 90 }],
    [[400, 400], [400, 400], { centerX: 200, centerY: 200, radius: 190 }],
    [[8000, 8000], [400, 400], { centerX: 200, centerY: 200, radius: 190 }],
    [[30, 30], [30, 30], { centerX: 15, centerY: 15, radius: 5 }],
    // No room for the margin: the circle fills the smaller side instead of turning negative.
    [[16, 16], [16, 16], { centerX: 8, centerY: 8, radius: 8 }],
    [[20, 300], [20, 300], { centerX: 10, centerY: 150, radius: 10 }],
    [[1, 1], [1, 1], { centerX: 0.5, centerY: 0.5, radius: 0.5 }],
  ])("a %j picture is shown at %j with the circle %j", ([nw, nh], [w, h], circle) => {
    const size = displaySizeOf(nw, nh);
    expect(size).toEqual({ w, h, naturalW: nw, naturalH: nh });
    expect(startCircle(size)).toEqual(circle);
  });

  it("keeps fractions of the shown size", () => {
    expect(displaySizeOf(3000, 1000).h).toBeCloseTo(133.333, 3);
  });

  it("puts the handle below right of the centre and lets it win over the inside", () => {
    const circle = startCircle(displaySizeOf(400, 400));
    const handle = handlePoint(circle);
    expect(handle.x).toBeCloseTo(334.35, 2);
    expect(handle.y).toBeCloseTo(334.35, 2);
    expect(dragModeAt(circle, { x: handle.x - 11, y: handle.y })).toBe("resize");
    expect(dragModeAt(circle, { x: 200, y: 200 })).toBe("move");
    expect(dragModeAt(circle, { x: 2, y: 2 })).toBeNull();
  });

  it("stops a move with the circle inside the picture", () => {
    const size = displaySizeOf(1000, 500);
    const start = startCircle(size);
    expect(movedCircle(start, { x: -1000, y: 0 }, size)).toEqual({ centerX: 90, centerY: 100, radius: 90 });
    expect(movedCircle(start, { x: 1000, y: 1000 }, size)).toEqual({ centerX: 310, centerY: 110, radius: 90 });
    expect(movedCircle(start, { x: 15, y: -5 }, size)).toEqual({ centerX: 215, centerY: 95, radius: 90 });
  });

  it("resizes to the pointer, stopping at the nearest edge and at the smallest radius", () => {
    const size = displaySizeOf(1000, 500);
    const start = startCircle(size);
    expect(resizedCircle(start, { x: 250, y: 100 }, size).radius).toBe(50);
    expect(resizedCircle(start, { x: 2000, y: 2000 }, size).radius).toBe(100);
    expect(resizedCircle(start, { x: 200, y: 101 }, size).radius).toBe(20);
    // A 30 × 30 picture: the smallest radius takes precedence and passes the picture's edges.
    const tiny = displaySizeOf(30, 30);
    expect(resizedCircle(startCircle(tiny), { x: 16, y: 15 }, tiny).radius).toBe(20);
  });

  it("maps the circle to natural pixels", () => {
    const size = displaySizeOf(1000, 500);
    expect(sourceSquare(startCircle(size), size)).toEqual({ x: 275, y: 25, side: 450 });
    const tiny = displaySizeOf(30, 30);
    expect(sourceSquare({ centerX: 15, centerY: 15, radius: 20 }, tiny)).toEqual({ x: -5, y: -5, side: 40 });
  });
});
