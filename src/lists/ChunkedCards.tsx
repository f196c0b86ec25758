import { memo, useLayoutEffect, useRef, useState, type CSSProperties, type ReactElement } from "react";
import type { Chunk } from "./chunks";
import { FarChunks } from "./farChunks";
import { useChunks } from "./useChunks";

/** Chunks of cards per group (see `CardGroup`). */
const groupSize = 8;
const chunkKey = (chunk: Chunk<unknown>) => String(chunk.id);

interface ChunkProps {
  items: readonly unknown[];
  render: (item: never) => ReactElement;
  far: FarChunks;
}

// The chunk's element is what `FarChunks` takes out of the drawing when it is far from view.
const CardChunk = memo(function CardChunk({ items, render, far }: ChunkProps) {
  const list = useRef<HTMLUListElement>(null);
  const count = items.length;
  useLayoutEffect(() => {
    const chunk = list.current!;
    far.attach(chunk, count);
    return () => far.detach(chunk);
    // Attached once: later counts go to `counted`.
  }, [far]);
  useLayoutEffect(() => far.counted(list.current!, count), [far, count]);
  return (
    <ul ref={list} className="card-chunk">
      {items.map(render as (item: unknown) => ReactElement)}
    </ul>
  );
});

interface GroupProps {
  chunks: readonly Chunk<unknown>[];
  render: (item: never) => ReactElement;
  far: FarChunks;
}

// Memoised like the chunks: a change near the top of a long list compares a dozen groups at the
// top level, and only the changed group its chunks.
const CardGroup = memo(function CardGroup({ chunks, render, far }: GroupProps) {
  return (
    <div>
      {chunks.map((chunk) => (
        <CardChunk key={chunk.id} items={chunk.items} render={render} far={far} />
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
  /** Room a card takes in a chunk that was never drawn. */
  cardHeight: number;
  style?: CSSProperties;
}

/**
 * A long list of cards, in the order of `items`, drawn as lists of about a hundred cards (see
 * `chunkItems`) in groups. Thousands of cards side by side make the web view walk all of them
 * whenever one is added, moved or removed, and laying them all out holds the page for seconds;
 * chunks far from view are not drawn at all (see `FarChunks`).
 */
export function ChunkedCards<T>({ items, keyOf, render, cardHeight, style }: ChunkedCardsProps<T>) {
  const chunks = useChunks(items, keyOf);
  const groups = useChunks(chunks, chunkKey, groupSize);
  // Each chunk lets go of it as it leaves, so nothing is left to end with the list.
  const [far] = useState(() => new FarChunks(cardHeight));
  return (
    <div style={style}>
      {groups.map((group) => (
        <CardGroup key={group.id} chunks={group.items} render={render} far={far} />
      ))}
    </div>
  );
}
