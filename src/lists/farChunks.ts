import { tuning } from "./tuning";

/** Where a chunk stands against the list's visible part and the margin around it. */
type Side = "near" | "above" | "below";

/**
 * Keeps the chunks of a long list that are far from view out of the web view's drawing: their
 * cards stay in the document, but are not displayed, and the chunk keeps its height as it was
 * last drawn (or as estimated for one never drawn) so that the list scrolls as before.
 *
 * Every displayed card costs the web view its style and layout objects (about 5 KiB a card, even
 * under `content-visibility`), and building and dropping them is most of the work of adding,
 * filtering and removing thousands of cards. Only the chunks within one visible height of what is
 * in view are displayed; the others are displayed again as they come that near.
 *
 * Where the page has no IntersectionObserver every chunk stays displayed.
 */
export class FarChunks {
  private observer: IntersectionObserver | null = null;
  /** Stops the watch on the list's scroller that the observer was made with. */
  private unwatchScroll: (() => void) | null = null;
  private readonly sides = new Map<Element, Side>();
  private readonly counts = new Map<Element, number>();
  /**
   * New cards drawn in the current commit, in new chunks and added to drawn ones (a commit's
   * layout effects end before its microtasks).
   */
  private drawnNow = 0;
  /** Cards that fill the drawn zone at the guessed height, once the observer has told its size. */
  private zoneCards: number = tuning.newCardsDrawnAtOnce;
  /**
   * The list's first chunk while the observer last saw it reach past the drawn zone's bottom, with
   * no scroll and no card fewer since: a chunk that comes right after it starts below the zone.
   */
  private firstPastZone: { chunk: Element; count: number } | null = null;

  /** `cardHeight`: the room a card is given in a chunk that was never drawn. */
  constructor(private readonly cardHeight: number) {}

  /**
   * Watches a chunk that has just been put in the list with `count` cards. A chunk that comes
   * after one that is far below the view starts out far too, so that appending to a long list
   * draws nothing it would take away again; so does one that comes after more new cards of the
   * same commit than any view shows, so that a slice of a thousand cards spread over the list
   * is not all drawn in one frame; and so does one right after the list's first chunk while that
   * one reaches past the zone (a first list's later slices). Once the zone's height is known, new
   * chunks stop as soon as this commit's new cards would fill it: any more would be drawn only to
   * be taken away again by the observer's first report, in the very frame that shows the change.
   */
  attach(chunk: HTMLElement, count: number): void {
    const observer = this.observe(chunk);
    if (!observer) return;
    this.counts.set(chunk, count);
    const before = previousChunk(chunk);
    // Still the first: a chunk put before it since would have moved its end.
    const afterFirstPastZone = before !== null && this.firstPastZone?.chunk === before && previousChunk(before) === null;
    if ((before && this.sides.get(before) === "below") || afterFirstPastZone || this.drawnNow >= this.zoneCards) {
      this.makeFar(chunk, count * this.cardHeight, "below");
    } else {
      this.sides.set(chunk, "near");
      this.drawing(count);
    }
    observer.observe(chunk);
  }

  private drawing(cards: number): void {
    if (this.drawnNow === 0) queueMicrotask(() => (this.drawnNow = 0));
    this.drawnNow += cards;
  }

  /** The chunk now holds `count` cards: a far chunk's height follows its count. */
  counted(chunk: HTMLElement, count: number): void {
    const before = this.counts.get(chunk);
    if (before === undefined || before === count) return;
    this.counts.set(chunk, count);
    // Fewer cards may end it within the zone; more only move its end further down.
    if (this.firstPastZone?.chunk === chunk && count < this.firstPastZone.count) this.firstPastZone = null;
    if (this.sides.get(chunk) === "near") {
      // Cards that join a drawn chunk are drawn too: a chunk added after it in the same commit
      // (the first list's second slice fills the top chunk and starts the next) counts them.
      if (count > before) this.drawing(count - before);
      return;
    }
    const height = parseFloat(chunk.style.height);
    chunk.style.height = `${before > 0 && height > 0 ? (height / before) * count : count * this.cardHeight}px`;
  }

  detach(chunk: HTMLElement): void {
    if (this.firstPastZone?.chunk === chunk) this.firstPastZone = null;
    this.observer?.unobserve(chunk);
    this.sides.delete(chunk);
    this.counts.delete(chunk);
    // The scroller outlives the list (an archive tab's list is made anew in it): with the last
    // chunk gone, nothing of this list stays held by it. A chunk attached later makes both again.
    if (this.counts.size === 0) {
      this.unwatchScroll?.();
      this.unwatchScroll = null;
      this.observer?.disconnect();
      this.observer = null;
    }
  }

  private makeFar(chunk: HTMLElement, height: number, side: Side): void {
    chunk.style.height = `${height}px`;
    chunk.dataset.far = "";
    this.sides.set(chunk, side);
  }

  private readonly update = (entries: IntersectionObserverEntry[]) => {
    const zone = entries[0]?.rootBounds?.height;
    if (zone) this.zoneCards = Math.min(tuning.newCardsDrawnAtOnce, Math.ceil(zone / this.cardHeight));
    for (const entry of entries) {
      const chunk = entry.target as HTMLElement;
      const side = this.sides.get(chunk);
      if (side === undefined) continue;
      if (entry.rootBounds && previousChunk(chunk) === null) {
        const past = entry.isIntersecting && entry.boundingClientRect.bottom > entry.rootBounds.bottom;
        this.firstPastZone = past ? { chunk, count: this.counts.get(chunk) ?? 0 } : null;
      }
      if (entry.isIntersecting) {
        if (side === "near") continue;
        delete chunk.dataset.far;
        chunk.style.height = "";
        this.sides.set(chunk, "near");
        continue;
      }
      const now: Side = entry.rootBounds && entry.boundingClientRect.bottom <= entry.rootBounds.top ? "above" : "below";
      // The height it is drawn at now, read from the entry rather than from the layout.
      if (side === "near") this.makeFar(chunk, entry.boundingClientRect.height, now);
      else this.sides.set(chunk, now);
    }
  };

  /** The observer, made with the first chunk: its root is the element that scrolls the list. */
  private observe(chunk: HTMLElement): IntersectionObserver | null {
    if (this.observer || typeof IntersectionObserver === "undefined") return this.observer;
    const root = scrollingAncestor(chunk);
    this.observer = new IntersectionObserver(this.update, { root, rootMargin: tuning.drawnMargin });
    // A scroll moves the first chunk's end against the zone without a word from the observer.
    const scrolled = () => (this.firstPastZone = null);
    root?.addEventListener("scroll", scrolled, { passive: true });
    this.unwatchScroll = () => root?.removeEventListener("scroll", scrolled);
    return this.observer;
  }
}

/** The chunk before `chunk` in the list: its sibling, or the last chunk of the group before. */
function previousChunk(chunk: Element): Element | null {
  return chunk.previousElementSibling ?? chunk.parentElement?.previousElementSibling?.lastElementChild ?? null;
}

/** The nearest box that scrolls `element`: the part of its list the user sees. */
export function scrollingAncestor(element: Element): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === "auto" || overflowY === "scroll") return node;
  }
  return null;
}
