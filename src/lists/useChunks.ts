import { useMemo, useRef } from "react";
import { chunkItems, type Chunk, type Chunking, type ChunkingOptions } from "./chunks";

/** `items` in chunks that keep their items across changes (see `chunkItems`); `keyOf` made once. */
export function useChunks<T>(
  items: readonly T[],
  keyOf: (item: T) => string,
  size?: number,
  { wholeAppends = false }: ChunkingOptions = {},
): readonly Chunk<T>[] {
  const previous = useRef<Chunking<T> | null>(null);
  // Each chunking is made from the one before, which it uses up (see `append`), so it is kept as it
  // is made, not once committed: a render that React throws away still leaves the next one a
  // chunking to build on, with chunk ids never given twice.
  /* eslint-disable react-hooks/refs -- the chunking before is kept where it is made (above). */
  return useMemo(() => {
    previous.current = chunkItems(items, keyOf, previous.current, size, undefined, { wholeAppends });
    return previous.current.chunks;
  }, [items, keyOf, size, wholeAppends]);
  /* eslint-enable react-hooks/refs */
}
