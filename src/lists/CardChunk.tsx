import { cloneElement, memo, useLayoutEffect, useRef, type ReactElement } from "react";
import { childrenToRemake } from "./fewerMoves";
import type { FarChunks } from "./farChunks";

interface CardChunkProps {
  items: readonly unknown[];
  render: (item: never) => ReactElement;
  far: FarChunks;
}

/** What the chunk last committed: its items, and the keys it drew some of them under instead of their own. */
interface Drawn {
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
function drawCards(items: readonly unknown[], render: (item: unknown) => ReactElement, last: Drawn | null) {
  const cards = items.map(render);
  const drawnAs = last?.drawnAs ?? null;
  const keyOf = (card: ReactElement) => {
    const key = card.key as string;
    return drawnAs?.get(key) ?? key;
  };
  const before =
    last === null || inOrderIn(last.items, items) || inOrderIn(items, last.items)
      ? null
      : last.items.map((item) => keyOf(render(item)));
  const remade = before === null ? null : childrenToRemake(before, cards.map(keyOf));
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
  const places = remade?.map((index) => ({ to: index, from: before!.indexOf(keyOf(cards[index])) })) ?? null;
  return { cards: drawnCards, drawn: { items, drawnAs: next.size === 0 ? null : next, serial }, remade: places };
}

/** The focus in a card of the chunk: the card's place now and the child places down to it. */
interface FocusPlace {
  card: number;
  path: number[];
}

/** Where the focus is, if it is in one of the cards that are made afresh (by their places before). */
function focusIn(chunk: HTMLElement | null, remade: readonly { to: number; from: number }[]): FocusPlace | null {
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

// The chunk's element is what `FarChunks` takes out of the drawing when it is far from view.
export const CardChunk = memo(function CardChunk({ items, render, far }: CardChunkProps) {
  const list = useRef<HTMLUListElement>(null);
  const committed = useRef<Drawn | null>(null);
  const count = items.length;
  // Drawn from what was last committed: a render that React throws away leaves nothing behind.
  const { cards, drawn, remade } = drawCards(items, render as (item: unknown) => ReactElement, committed.current);
  // A card made afresh loses the focus its old element held (a toolbar button just pressed): the
  // same place in the new element takes it back, as a moved card keeps it.
  const focus = remade ? focusIn(list.current, remade) : null;
  useLayoutEffect(() => {
    committed.current = drawn;
    if (!focus || (document.activeElement && document.activeElement !== document.body)) return;
    let element: Element | undefined = list.current!.children[focus.card];
    for (const index of focus.path) element = element?.children[index];
    if (element instanceof HTMLElement || element instanceof SVGElement) element.focus({ preventScroll: true });
  }, [drawn, focus]);
  useLayoutEffect(() => {
    const chunk = list.current!;
    far.attach(chunk, count);
    return () => far.detach(chunk);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- attached once: later counts go to `counted`.
  }, [far]);
  useLayoutEffect(() => far.counted(list.current!, count), [far, count]);
  return (
    <ul ref={list} className="card-chunk">
      {cards}
    </ul>
  );
});
