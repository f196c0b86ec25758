import { memo, type CSSProperties, type ReactElement } from "react";
import type { Chunk } from "./chunks";
import { useChunks } from "./useChunks";

/** Chunks of cards per group (see `CardGroup`). */
const groupSize = 8;
const chunkKey = (chunk: Chunk<unknown>) => String(chunk.id);

interface ChunkProps {
  items: readonly unknown[];
  render: (item: never) => ReactElement;
}

const CardChunk = memo(function CardChunk({ items, render }: ChunkProps) {
  return <ul>{items.map(render as (item: unknown) => ReactElement)}</ul>;
});

interface GroupProps {
  chunks: readonly Chunk<unknown>[];
  render: (item: never) => ReactElement;
  cardHeight: number;
}

// Chunks in groups that the web view lays out and paints only near the visible part of the list
// (a card's own layout is most of what it costs in memory); a group remembers its size once laid
// out. A group is drawn like any other while a menu in it is open (see the style sheet).
const CardGroup = memo(function CardGroup({ chunks, render, cardHeight }: GroupProps) {
  const cards = chunks.reduce((count, chunk) => count + chunk.items.length, 0);
  return (
    <div className="card-group" style={{ containIntrinsicSize: `auto ${cards * cardHeight}px` }}>
      {chunks.map((chunk) => (
        <CardChunk key={chunk.id} items={chunk.items} render={render} />
      ))}
    </div>
  );
});

interface ChunkedCardsProps<T> {
  items: readonly T[];
  /** Made once (not inline): the chunks start again whenever it changes. */
  keyOf: (item: T) => string;
  /** The card of one item, keyed by `keyOf`; a chunk is drawn again only when it or its items change. */
  render: (item: T) => ReactElement;
  /** Room a card takes before it is first laid out. */
  cardHeight: number;
  style?: CSSProperties;
}

/**
 * A long list of cards, in the order of `items`, drawn as lists of a few dozen cards (see
 * `chunkItems`) in groups. Thousands of cards side by side make the web view walk all of them
 * whenever one is added, moved or removed, and laying them all out holds the page for seconds.
 */
export function ChunkedCards<T>({ items, keyOf, render, cardHeight, style }: ChunkedCardsProps<T>) {
  const chunks = useChunks(items, keyOf);
  const groups = useChunks(chunks, chunkKey, groupSize);
  return (
    <div style={style}>
      {groups.map((group) => (
        <CardGroup key={group.id} chunks={group.items} render={render} cardHeight={cardHeight} />
      ))}
    </div>
  );
}
