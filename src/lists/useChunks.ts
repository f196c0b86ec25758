import { useMemo, useRef } from "react";
import { chunkItems, type Chunk, type Chunking } from "./chunks";

/** `items` in chunks that keep their items across changes (see `chunkItems`); `keyOf` made once. */
export function useChunks<T>(items: readonly T[], keyOf: (item: T) => string, size?: number): readonly Chunk<T>[] {
  const previous = useRef<Chunking<T> | null>(null);
  return useMemo(() => {
    previous.current = chunkItems(items, keyOf, previous.current, size);
    return previous.current.chunks;
  }, [items, keyOf, size]);
}
