import { memo, useLayoutEffect, useRef, type ReactElement } from "react";
import type { FarChunks } from "./farChunks";

interface CardChunkProps {
  items: readonly unknown[];
  render: (item: never) => ReactElement;
  far: FarChunks;
}

// The chunk's element is what `FarChunks` takes out of the drawing when it is far from view.
export const CardChunk = memo(function CardChunk({ items, render, far }: CardChunkProps) {
  const list = useRef<HTMLUListElement>(null);
  const count = items.length;
  useLayoutEffect(() => {
    const chunk = list.current!;
    far.attach(chunk, count);
    return () => far.detach(chunk);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- attached once: later counts go to `counted`.
  }, [far]);
  useLayoutEffect(() => far.counted(list.current!, count), [far, count]);
  return (
    <ul ref={list} className="card-chunk">
      {items.map(render as (item: unknown) => ReactElement)}
    </ul>
  );
});
