import { memo, useLayoutEffect, useMemo, useState, type CSSProperties, type ReactElement, type ReactNode } from "react";
import { CardStates, CardStatesContext } from "./cardStates";
import { ChunkedCards } from "./ChunkedCards";
import { useDrainingList } from "./useDrainingList";

interface CardListProps<T> {
  /** Every item of the list, in order; a new array is a new list. */
  items: readonly T[];
  /** Made once (not inline): the chunks start again whenever it changes. */
  keyOf: (item: T) => string;
  /**
   * The card of one item, keyed by `keyOf`, given the list's record of card states (for a card
   * that keeps its own state there, see `updateCardState`); a chunk is drawn again only when it,
   * its items or one of their states change.
   */
  render: (item: T, states: CardStates) => ReactElement;
  /** Room a card takes before it is first drawn. */
  cardHeight: number;
  /** The notes' text size in pixels, given to the cards as `--note-text-size` so they share their styles. */
  textSize: number;
  /** New cards drawn at once when the list changes (by default `tuning.firstSlice`). */
  firstSlice?: number;
  /** Shown in place of the cards (a notice, an empty state); the list goes on with its slices meanwhile. */
  placeholder?: ReactNode;
  /** Cards drawn under another key are dropped in one piece and drawn afresh, not taken out one by one. */
  drawKey?: string;
  /** Cards whose item leaves the list keep their state for when it comes back (by default they start afresh). */
  keepLeft?: boolean;
}

function CardListOf<T>({
  items,
  keyOf,
  render,
  cardHeight,
  textSize,
  firstSlice,
  placeholder,
  drawKey,
  keepLeft = false,
}: CardListProps<T>) {
  const shown = useDrainingList(items, keyOf, { firstSlice });
  const [states] = useState(() => new CardStates());
  useLayoutEffect(() => {
    if (keepLeft || states.size === 0) return;
    // A set of the few keys with a state that are still listed, not of every listed key: this
    // runs at every change of a list of thousands.
    const listed = new Set<string>();
    for (const item of items) {
      const key = keyOf(item);
      if (states.has(key)) listed.add(key);
    }
    states.keepOnly((key) => listed.has(key));
  }, [items, keyOf, keepLeft, states]);
  // One element for all the cards, so a render that changes nothing in them does not even visit
  // their thousands.
  const cards = useMemo(
    () => (
      <ChunkedCards
        key={drawKey}
        items={shown}
        keyOf={keyOf}
        render={render}
        cardHeight={cardHeight}
        style={{ "--note-text-size": `${textSize}px` } as CSSProperties}
      />
    ),
    [shown, keyOf, render, cardHeight, textSize, drawKey],
  );
  return <CardStatesContext.Provider value={states}>{placeholder ?? cards}</CardStatesContext.Provider>;
}

/**
 * A long list of cards, the lists' one component: it adds and takes out cards a slice per frame
 * (see `useIncrementalList`), empties itself a slice at a time once its screen is left (see
 * `useDrainingList`), draws its cards in chunks, far ones not at all (see `ChunkedCards`), and
 * keeps each card's own state for it (see `useCardState`). Memoised: a render of the screen that
 * changes none of its props (a keystroke in the search box) does not reach it.
 */
export const CardList = memo(CardListOf) as typeof CardListOf;
