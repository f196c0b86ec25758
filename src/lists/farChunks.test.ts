import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FarChunks } from "./farChunks";

/** Stands in for the web view's observer: the test says which chunks are in or near view. */
class FakeObserver {
  static last: FakeObserver | null = null;
  readonly watched = new Set<Element>();
  constructor(
    private readonly callback: (entries: IntersectionObserverEntry[]) => void,
    readonly options: IntersectionObserverInit,
  ) {
    FakeObserver.last = this;
  }
  observe(target: Element) {
    this.watched.add(target);
  }
  unobserve(target: Element) {
    this.watched.delete(target);
  }
  disconnected = false;
  disconnect() {
    this.watched.clear();
    this.disconnected = true;
  }
  /** `top` and `height` of the chunk against a root spanning 0 to 500. */
  report(target: Element, top: number, height: number) {
    const bottom = top + height;
    this.callback([
      {
        target,
        isIntersecting: bottom > 0 && top < 500,
        boundingClientRect: { top, bottom, height } as DOMRectReadOnly,
        rootBounds: { top: 0, bottom: 500, height: 500 } as DOMRectReadOnly,
      } as IntersectionObserverEntry,
    ]);
  }
}

function list(chunks: number, cards = 3) {
  const scroller = document.createElement("div");
  scroller.style.overflowY = "auto";
  const group = document.createElement("div");
  scroller.append(group);
  document.body.append(scroller);
  const made = Array.from({ length: chunks }, () => {
    const chunk = document.createElement("ul");
    for (let i = 0; i < cards; i += 1) chunk.append(document.createElement("li"));
    group.append(chunk);
    return chunk;
  });
  return { scroller, chunks: made };
}

beforeEach(() => {
  vi.stubGlobal("IntersectionObserver", FakeObserver);
});

afterEach(() => {
  vi.unstubAllGlobals();
  document.body.replaceChildren();
  FakeObserver.last = null;
});

describe("FarChunks", () => {
  it("takes a chunk that leaves the view out of the drawing at the height it had, and back when it nears", () => {
    const far = new FarChunks(100);
    const { scroller, chunks } = list(2);
    chunks.forEach((chunk) => far.attach(chunk, 3));
    const observer = FakeObserver.last!;
    expect(observer.options.root).toBe(scroller);
    expect([...observer.watched]).toEqual(chunks);
    expect(chunks.map((chunk) => chunk.hasAttribute("data-far"))).toEqual([false, false]);

    observer.report(chunks[1], 900, 420);
    expect(chunks[1].hasAttribute("data-far")).toBe(true);
    expect(chunks[1].style.height).toBe("420px");
    // The cards stay in the document.
    expect(chunks[1].children).toHaveLength(3);

    observer.report(chunks[1], 300, 420);
    expect(chunks[1].hasAttribute("data-far")).toBe(false);
    expect(chunks[1].style.height).toBe("");
  });

  it("starts a chunk added after one far below as far, and keeps a far chunk's height in step with its cards", () => {
    const far = new FarChunks(100);
    const { chunks } = list(3);
    far.attach(chunks[0], 3);
    far.attach(chunks[1], 3);
    const observer = FakeObserver.last!;
    observer.report(chunks[1], 900, 300);

    far.attach(chunks[2], 3);
    expect(chunks[2].hasAttribute("data-far")).toBe(true);
    expect(chunks[2].style.height).toBe("300px");

    far.counted(chunks[1], 2);
    expect(chunks[1].style.height).toBe("200px");
    // A drawn chunk takes its height from its cards.
    far.counted(chunks[0], 5);
    expect(chunks[0].style.height).toBe("");

    far.detach(chunks[2]);
    expect(observer.watched.has(chunks[2])).toBe(false);
  });

  it("draws at most a few hundred new cards in one commit, and as many again in the next", async () => {
    const far = new FarChunks(100);
    const { chunks } = list(5);
    chunks.slice(0, 4).forEach((chunk) => far.attach(chunk, 100));
    expect(chunks.slice(0, 4).map((chunk) => chunk.hasAttribute("data-far"))).toEqual([false, false, false, true]);
    expect(chunks[3].style.height).toBe("10000px");
    far.detach(chunks[3]);
    chunks[3].remove();
    await Promise.resolve();
    far.attach(chunks[4], 100);
    expect(chunks[4].hasAttribute("data-far")).toBe(false);
  });

  it("once the zone's height is known, draws new chunks in one commit only until they fill it", async () => {
    const far = new FarChunks(100);
    const { chunks } = list(5);
    far.attach(chunks[0], 3);
    FakeObserver.last!.report(chunks[0], 0, 300);
    await Promise.resolve();
    // The zone holds five cards of the guessed height: the second new chunk reaches that.
    chunks.slice(1).forEach((chunk) => far.attach(chunk, 3));
    expect(chunks.slice(1).map((chunk) => chunk.hasAttribute("data-far"))).toEqual([false, false, true, true]);
  });

  it("counts the cards that join a drawn chunk among the commit's new cards", async () => {
    const far = new FarChunks(100);
    const { chunks } = list(2);
    far.attach(chunks[0], 1);
    FakeObserver.last!.report(chunks[0], 0, 100);
    await Promise.resolve();
    // The first chunk grows by the five cards the zone holds: the chunk after it starts far.
    far.counted(chunks[0], 6);
    far.attach(chunks[1], 3);
    expect(chunks[1].hasAttribute("data-far")).toBe(true);
  });

  it("starts a chunk after a first chunk that reaches past the zone as far, unless scrolled or shortened since", async () => {
    type Change = (scroller: HTMLElement, first: HTMLElement, far: FarChunks) => void;
    const none: Change = () => {};
    // The first chunk is 600 pixels tall against a zone of 500: it ends past the zone.
    const cases: { name: string; height?: number; change: Change; far: boolean }[] = [
      { name: "as last seen", change: none, far: true },
      { name: "ending within the zone", height: 300, change: none, far: false },
      { name: "scrolled", change: (scroller) => scroller.dispatchEvent(new Event("scroll")), far: false },
      { name: "fewer cards", change: (_, first, far) => far.counted(first, 2), far: false },
      { name: "more cards", change: (_, first, far) => far.counted(first, 4), far: true },
    ];
    for (const { name, height = 600, change, far: expected } of cases) {
      const far = new FarChunks(100);
      const { scroller, chunks } = list(2);
      far.attach(chunks[0], 3);
      FakeObserver.last!.report(chunks[0], 0, height);
      // Nothing new drawn in the commit that attaches the second chunk.
      await Promise.resolve();
      change(scroller, chunks[0], far);
      far.attach(chunks[1], 3);
      expect([name, chunks[1].hasAttribute("data-far")]).toEqual([name, expected]);
      document.body.replaceChildren();
    }
  });

  it("lets go of the scroller once its last chunk leaves, and watches it again for the next", () => {
    const far = new FarChunks(100);
    const { scroller, chunks } = list(2);
    const watch = vi.spyOn(scroller, "addEventListener");
    const unwatch = vi.spyOn(scroller, "removeEventListener");
    chunks.forEach((chunk) => far.attach(chunk, 3));
    const first = FakeObserver.last!;
    far.detach(chunks[0]);
    expect(unwatch).not.toHaveBeenCalled();
    far.detach(chunks[1]);
    expect(first.disconnected).toBe(true);
    expect(unwatch).toHaveBeenCalledWith("scroll", watch.mock.calls[0][1]);

    far.attach(chunks[0], 3);
    expect(FakeObserver.last).not.toBe(first);
    expect([...FakeObserver.last!.watched]).toEqual([chunks[0]]);
    expect(watch).toHaveBeenCalledTimes(2);
  });

  it("a chunk after one far above starts drawn", () => {
    const far = new FarChunks(100);
    const { chunks } = list(2);
    far.attach(chunks[0], 3);
    FakeObserver.last!.report(chunks[0], -900, 300);
    far.attach(chunks[1], 3);
    expect(chunks[1].hasAttribute("data-far")).toBe(false);
  });

  it("leaves every chunk drawn where the page has no observer", () => {
    vi.stubGlobal("IntersectionObserver", undefined);
    const far = new FarChunks(100);
    const { chunks } = list(2);
    chunks.forEach((chunk) => far.attach(chunk, 3));
    far.counted(chunks[1], 1);
    expect(chunks.map((chunk) => [chunk.hasAttribute("data-far"), chunk.style.height])).toEqual([
      [false, ""],
      [false, ""],
    ]);
  });
});
