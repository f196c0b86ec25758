import { memo, type ReactElement } from "react";
import { CardChunk } from "./CardChunk";
import type { CardStates } from "./cardStates";
import type { Chunk } from "./chunks";
import type { FarChunks } from "./farChunks";

interface CardGroupProps {
  chunks: readonly Chunk<unknown>[];
  keyOf: (item: never) => string;
  render: (item: never, states: CardStates) => ReactElement;
  far: FarChunks;
}

// Memoised like the chunks: a change near the top of a long list compares a dozen groups at the
// top level, and only the changed group its chunks.
export const CardGroup = memo(function CardGroup({ chunks, keyOf, render, far }: CardGroupProps) {
  return (
    <div>
      {chunks.map((chunk) => (
        <CardChunk key={chunk.id} items={chunk.items} keyOf={keyOf} render={render} far={far} />
      ))}
    </div>
  );
});
