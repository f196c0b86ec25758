import { memo, type ReactElement } from "react";
import { CardChunk } from "./CardChunk";
import type { Chunk } from "./chunks";
import type { FarChunks } from "./farChunks";

interface CardGroupProps {
  chunks: readonly Chunk<unknown>[];
  render: (item: never) => ReactElement;
  far: FarChunks;
}

// Memoised like the chunks: a change near the top of a long list compares a dozen groups at the
// top level, and only the changed group its chunks.
export const CardGroup = memo(function CardGroup({ chunks, render, far }: CardGroupProps) {
  return (
    <div>
      {chunks.map((chunk) => (
        <CardChunk key={chunk.id} items={chunk.items} render={render} far={far} />
      ))}
    </div>
  );
});
