import { useState, type CSSProperties, type ReactElement } from "react";
import { CardGroup } from "./CardGroup";
import type { CardStates } from "./cardStates";
import type { Chunk } from "./chunks";
import { FarChunks } from "./farChunks";
import { tuning } from "./tuning";
import { useChunks } from "./useChunks";

const chunkKey = (chunk: Chunk<unknown>) => String(chunk.id);

interface ChunkedCardsProps<T> {
  items: readonly T[];
  /** Made once (not inline): the chunks start again whenever it changes. */
  keyOf: (item: T) => string;
  /**
   * The card of one item, keyed by `keyOf`, given the list's record of card states; a chunk is
   * drawn again only when it, its items or one of their states change.
   */
  render: (item: T, states: CardStates) => ReactElement;
  /** Room a card takes in a chunk that was never drawn. */
  cardHeight: number;
  style?: CSSProperties;
}

/**
 * A long list of cards, in the order of `items`, drawn as lists of about a hundred cards (see
 * `chunkItems`) in groups (see `CardGroup`). Thousands of cards side by side make the web view
 * walk all of them whenever one is added, moved or removed, and laying them all out holds the
 * page for seconds; chunks far from view are not drawn at all (see `FarChunks`).
 */
export function ChunkedCards<T>({ items, keyOf, render, cardHeight, style }: ChunkedCardsProps<T>) {
  const chunks = useChunks(items, keyOf, undefined, { wholeAppends: true });
  const groups = useChunks(chunks, chunkKey, tuning.groupSize);
  // Each chunk lets go of it as it leaves, so nothing is left to end with the list.
  const [far] = useState(() => new FarChunks(cardHeight));
  return (
    <div style={style}>
      {groups.map((group) => (
        <CardGroup key={group.id} chunks={group.items} keyOf={keyOf} render={render} far={far} />
      ))}
    </div>
  );
}
