import { cloneElement, type ReactElement } from "react";

// How a chunk draws its cards again in a new order with the fewest elements moved.

/**
 * Of a list of keyed children drawn again in a new order, the places (in `next`) of the children
 * to make afresh rather than move, or null when nothing moves.
 *
 * React walks the new order once and moves every child that stood before the furthest one kept so
 * far: a card taken from far down to the top keeps its element, and every card it passed is moved
 * below it instead. To the web view each move is a card taken out and put back, styled and laid
 * out again: a pin of the 30th card moved 29 of them. Children outside the longest run kept in
 * their old order are the fewest that must change places; they are made afresh, and React moves
 * nothing. Even one moved card is better made afresh: React gives a moved element that held the
 * focus its focus back, which lays out the page and scrolls every box around it there and back.
 * Keys not in `before` are new children anyway.
 */
export function childrenToRemake(before: readonly string[], next: readonly string[]): number[] | null {
  // Grown or shortened at the end only (a list's later slices): nothing moves.
  const shorter = Math.min(before.length, next.length);
  let same = 0;
  while (same < shorter && before[same] === next[same]) same += 1;
  if (same === shorter) return null;
  const oldIndex = new Map<string, number>();
  for (let index = 0; index < before.length; index += 1) oldIndex.set(before[index], index);
  const olds = next.map((key) => oldIndex.get(key) ?? -1);

  // React moves nothing while the children it keeps stand in their old order.
  let last = -1;
  let inOrder = true;
  for (const old of olds) {
    if (old < 0) continue;
    if (old < last) inOrder = false;
    last = old;
  }
  if (inOrder) return null;

  // The longest increasing run of old places (patience sorting): `tails[k]` is the place in
  // `next` of the smallest last old place of a run of k + 1, `links` each member's predecessor.
  const tails: number[] = [];
  const links = new Array<number>(olds.length).fill(-1);
  for (let index = 0; index < olds.length; index += 1) {
    const old = olds[index];
    if (old < 0) continue;
    let lo = 0;
    let hi = tails.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (olds[tails[mid]] < old) lo = mid + 1;
      else hi = mid;
    }
    if (lo > 0) links[index] = tails[lo - 1];
    tails[lo] = index;
  }
  const kept = new Set<number>();
  for (let index = tails.length > 0 ? tails[tails.length - 1] : -1; index >= 0; index = links[index]) kept.add(index);

  const remade: number[] = [];
  for (let index = 0; index < olds.length; index += 1) if (olds[index] >= 0 && !kept.has(index)) remade.push(index);
  return remade;
}

/** What the chunk last committed: its items, and the keys it drew some of them under instead of their own. */
export interface Drawn {
  items: readonly unknown[];
  /** By a card's own key, the key it is drawn under (null: every card under its own). */
  drawnAs: ReadonlyMap<string, string> | null;
  /** Told apart from those before, so that a card made afresh gets a key it never had. */
  serial: number;
}

/**
 * Whether every item of `part` is in `whole`, in the same order (the same objects). A chunk whose
 * items only went (a search narrowed it) or only came (it widened again, a slice added to it)
 * moves nothing: most changes of a chunk are such, and this tells them without a key.
 */
function inOrderIn(whole: readonly unknown[], part: readonly unknown[]): boolean {
  let at = 0;
  for (const item of part) {
    while (at < whole.length && whole[at] !== item) at += 1;
    if (at === whole.length) return false;
    at += 1;
  }
  return true;
}

/**
 * The chunk's cards, each under its own key or, where React would move cards (see
 * `childrenToRemake`), the moved ones under a new key; the state to draw from next; and the
 * places, now and before, of the cards made afresh.
 */
export function drawCards(
  items: readonly unknown[],
  render: (item: unknown) => ReactElement,
  keyOf: (item: unknown) => string,
  last: Drawn | null,
) {
  const cards = items.map(render);
  const drawnAs = last?.drawnAs ?? null;
  const drawnKey = (key: string) => drawnAs?.get(key) ?? key;
  const before =
    last === null || inOrderIn(last.items, items) || inOrderIn(items, last.items)
      ? null
      : last.items.map((item) => drawnKey(keyOf(item)));
  const remade = before === null ? null : childrenToRemake(before, cards.map((card) => drawnKey(card.key as string)));
  const serial = (last?.serial ?? 0) + (remade === null ? 0 : 1);
  if (remade === null && drawnAs === null) return { cards, drawn: { items, drawnAs, serial }, remade: null };
  // The cards drawn under another key keep it while they stay in the chunk.
  const next = new Map<string, string>();
  for (const index of remade ?? []) next.set(cards[index].key as string, `${cards[index].key}~${serial}`);
  for (const card of cards) {
    const key = card.key as string;
    const as = drawnAs?.get(key);
    if (as !== undefined && !next.has(key)) next.set(key, as);
  }
  const drawnCards = cards.map((card) => {
    const as = next.get(card.key as string);
    return as === undefined ? card : cloneElement(card, { key: as });
  });
  // Each card made afresh, by its place now and its place before.
  const places =
    remade?.map((index) => ({ to: index, from: before!.indexOf(drawnKey(cards[index].key as string)) })) ?? null;
  return { cards: drawnCards, drawn: { items, drawnAs: next.size === 0 ? null : next, serial }, remade: places };
}

/** The focus in a card of the chunk: the card's place now and the child places down to it. */
interface FocusPlace {
  card: number;
  path: number[];
}

/** Where the focus is, if it is in one of the cards that are made afresh (by their places before). */
export function focusIn(chunk: HTMLElement | null, remade: readonly { to: number; from: number }[]): FocusPlace | null {
  const focused = document.activeElement;
  if (!chunk || !focused || !chunk.contains(focused)) return null;
  const path: number[] = [];
  let element: Element = focused;
  while (element.parentElement !== chunk) {
    path.unshift([...element.parentElement!.children].indexOf(element));
    element = element.parentElement!;
  }
  const from = [...chunk.children].indexOf(element);
  const card = remade.find((place) => place.from === from);
  return card ? { card: card.to, path } : null;
}
