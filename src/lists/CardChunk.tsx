import { memo, useLayoutEffect, useReducer, useRef, type ReactElement } from "react";
import { useCardStates, type CardStates } from "./cardStates";
import type { FarChunks } from "./farChunks";
import { drawCards, focusIn, type Drawn } from "./fewerMoves";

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
  const committed = useRef<Drawn | null>(null);
  const states = useCardStates()!;
  const [, redraw] = useReducer(redrawn, 0);
  const count = items.length;
  const draw = (item: unknown) => (render as (item: unknown, states: CardStates) => ReactElement)(item, states);
  // Drawn from what was last committed: a render that React throws away leaves nothing behind.
  const { cards, drawn, remade } = drawCards(items, draw, keyOf as (item: unknown) => string, committed.current);
  // A card made afresh loses the focus its old element held (a toolbar button just pressed): the
  // same place in the new element takes it back, as a moved card keeps it.
  const focus = remade ? focusIn(list.current, remade) : null;
  useLayoutEffect(() => {
    committed.current = drawn;
    if (!focus || (document.activeElement && document.activeElement !== document.body)) return;
    let element: Element | undefined = list.current!.children[focus.card];
    for (const index of focus.path) element = element?.children[index];
    if (element instanceof HTMLElement || element instanceof SVGElement) element.focus({ preventScroll: true });
  }, [drawn, focus]);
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
  return (
    <ul ref={list} className="card-chunk">
      {cards}
    </ul>
  );
});
