import { memo, useLayoutEffect, useReducer, useRef, type ReactElement } from "react";
import { useCardStates, type CardStates } from "./cardStates";
import type { FarChunks } from "./farChunks";

interface CardChunkProps {
  items: readonly unknown[];
  keyOf: (item: never) => string;
  render: (item: never, states: CardStates) => ReactElement;
  far: FarChunks;
}

const redrawn = (count: number) => count + 1;

// The chunk's element is what `FarChunks` takes out of the drawing when it is far from view. The
// chunk draws again when the state its list keeps for one of its cards changes (see `CardStates.shown`).
export const CardChunk = memo(function CardChunk({ items, keyOf, render, far }: CardChunkProps) {
  const list = useRef<HTMLUListElement>(null);
  const states = useCardStates()!;
  const [, redraw] = useReducer(redrawn, 0);
  const count = items.length;
  useLayoutEffect(() => {
    const chunk = list.current!;
    far.attach(chunk, count);
    return () => far.detach(chunk);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- attached once: later counts go to `counted`.
  }, [far]);
  useLayoutEffect(() => far.counted(list.current!, count), [far, count]);
  useLayoutEffect(
    () => states.shown(list.current!, items, keyOf as (item: unknown) => string, redraw),
    [states, items, keyOf, redraw],
  );
  const draw = render as (item: unknown, states: CardStates) => ReactElement;
  return (
    <ul ref={list} className="card-chunk">
      {items.map((item) => draw(item, states))}
    </ul>
  );
});
