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
 * The chunk's cards, each under its own key or, where that would make React move many cards for
 * one (see `childrenToRemake`), the moved ones under a new key; and the state to draw from next.
 */
function drawCards(items: readonly unknown[], render: (item: unknown) => ReactElement, last: Drawn | null) {
  const cards = items.map(render);
  const drawnAs = last?.drawnAs ?? null;
  const keyOf = (card: ReactElement) => {
    const key = card.key as string;
    return drawnAs?.get(key) ?? key;
  };
  const remade =
    last === null || last.items === items
      ? null
      : childrenToRemake(last.items.map((item) => keyOf(render(item))), cards.map(keyOf));
  const serial = (last?.serial ?? 0) + (remade === null ? 0 : 1);
  if (remade === null && drawnAs === null) return { cards, drawn: { items, drawnAs, serial } };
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
  return { cards: drawnCards, drawn: { items, drawnAs: next.size === 0 ? null : next, serial } };
}

// The chunk's element is what `FarChunks` takes out of the drawing when it is far from view.
export const CardChunk = memo(function CardChunk({ items, render, far }: CardChunkProps) {
  const list = useRef<HTMLUListElement>(null);
  const committed = useRef<Drawn | null>(null);
  const count = items.length;
  // Drawn from what was last committed: a render that React throws away leaves nothing behind.
  const { cards, drawn } = drawCards(items, render as (item: unknown) => ReactElement, committed.current);
  useLayoutEffect(() => {
    committed.current = drawn;
  }, [drawn]);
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
