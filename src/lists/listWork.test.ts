import { afterEach, describe, expect, it, vi } from "vitest";
import { holdListWork, whenListsRest } from "./listWork";

afterEach(() => vi.useRealTimers());

describe("list work", () => {
  it("calls back a frame after the last list lets go, once, and not at all when cancelled", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    const first = holdListWork();
    const second = holdListWork();
    const then = vi.fn();
    const cancelled = vi.fn();
    whenListsRest(then);
    const cancel = whenListsRest(cancelled);
    first();
    first(); // a second release of the same hold changes nothing
    vi.advanceTimersByTime(100);
    expect(then).not.toHaveBeenCalled();

    second();
    // A list that starts in the frame after is waited for too.
    const third = holdListWork();
    vi.advanceTimersByTime(100);
    expect(then).not.toHaveBeenCalled();
    third();
    cancel();
    vi.advanceTimersByTime(100);
    expect(then).toHaveBeenCalledTimes(1);
    expect(cancelled).not.toHaveBeenCalled();
  });

  it("waits out the quiet time after the frame, and again when a list starts within it", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    const then = vi.fn();
    whenListsRest(then, 500);
    vi.advanceTimersByTime(300);
    const list = holdListWork();
    vi.advanceTimersByTime(1000);
    expect(then).not.toHaveBeenCalled();
    list();
    vi.advanceTimersByTime(400);
    expect(then).not.toHaveBeenCalled();
    vi.advanceTimersByTime(200);
    expect(then).toHaveBeenCalledTimes(1);
  });
});
