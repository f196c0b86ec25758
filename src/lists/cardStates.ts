import { createContext, useContext, useLayoutEffect, useState } from "react";

/**
 * A long list's record of each card's own state (an open menu, an editor and its text, a toolbar
 * built), by the card's key: the one place the lists keep it. The list draws its cards in chunks,
 * and a card whose item moves to another chunk (a pin) or is drawn again (a tab shown again) is
 * made again there: it takes its state from here, so that for the user it is the same card.
 */
export class CardStates {
  private readonly states = new Map<string, unknown>();
  /** How to put each reachable card back to its first state (see `useCardReset`). */
  private readonly resets = new Map<string, () => void>();
  /** How to draw again the chunk that shows the card of each key with a state (see `update`). */
  private readonly holders = new Map<string, () => void>();

  get(key: string): unknown {
    return this.states.get(key);
  }

  has(key: string): boolean {
    return this.states.has(key);
  }

  remember(key: string, state: unknown): void {
    this.states.set(key, state);
  }

  /**
   * Gives the card of `key` the state `update` makes of its own (undefined: it has none), and
   * draws again the chunk that shows it (or `redraw`, for a card that had none). For cards that
   * keep no state of their own: their list draws them from this record (see `updateCardState`).
   */
  update(key: string, update: (state: unknown) => unknown, redraw?: () => void): void {
    const state = this.states.get(key);
    const next = update(state);
    if (next === state) return;
    this.states.set(key, next);
    if (redraw) this.holders.set(key, redraw);
    this.holders.get(key)?.();
  }

  /** Puts the card of `key` back to its first state, on the card too while it is shown. */
  reset(key: string): void {
    this.states.delete(key);
    this.resets.get(key)?.();
    this.holders.get(key)?.();
  }

  /** Puts every card but the one of `key` back to its first state. */
  resetOthers(key: string): void {
    for (const other of [...this.states.keys()]) if (other !== key) this.reset(other);
  }

  /** Forgets every card that `isListed` no longer holds: it starts afresh when it comes back. */
  keepOnly(isListed: (key: string) => boolean): void {
    for (const key of this.states.keys()) if (!isListed(key)) this.states.delete(key);
  }

  get size(): number {
    return this.states.size;
  }

  /**
   * Notes that the chunk element `chunk` now shows `items`, and that `redraw` draws it again:
   * `update` then reaches the cards of those items that have a state, and `updateCardState` each
   * of its cards, until the returned function is called.
   */
  shown<T>(chunk: Element, items: readonly T[], keyOf: (item: T) => string, redraw: () => void): () => void {
    drawnChunks.set(chunk, { items, keyOf: keyOf as (item: unknown) => string, states: this, redraw });
    if (this.states.size === 0) return noHolders;
    const held: string[] = [];
    for (const item of items) {
      const key = keyOf(item);
      if (this.states.has(key)) {
        this.holders.set(key, redraw);
        held.push(key);
      }
    }
    return () => {
      for (const key of held) if (this.holders.get(key) === redraw) this.holders.delete(key);
    };
  }

  /** Lets `reset` reach the shown card of `key` until the returned function is called. */
  reachable(key: string, reset: () => void): () => void {
    this.resets.set(key, reset);
    return () => {
      if (this.resets.get(key) === reset) this.resets.delete(key);
    };
  }
}

const noHolders = () => {};

/** A chunk as it was last drawn: its items in the order of its elements, and how to draw it again. */
interface DrawnChunk {
  items: readonly unknown[];
  keyOf: (item: unknown) => string;
  states: CardStates;
  redraw: () => void;
}

/** Every chunk element of every list, as last drawn (see `CardStates.shown`). */
const drawnChunks = new WeakMap<Element, DrawnChunk>();

/**
 * Gives the card drawn as the element `card` the state `update` makes of its own (undefined: it
 * has none) in its list's record, and draws its chunk again. A card whose first state holds
 * nothing of React's (no hooks, one shared handler for every card) reaches its record this way,
 * from the element of an event: thousands of cards then cost no component, state or closure each.
 * Does nothing for an element that is no card of a list.
 */
export function updateCardState<S>(card: Element, update: (state: S | undefined) => S): void {
  const chunk = card.parentElement;
  const drawn = chunk ? drawnChunks.get(chunk) : undefined;
  if (!chunk || !drawn) return;
  const item = drawn.items[Array.prototype.indexOf.call(chunk.children, card)];
  if (item === undefined) return;
  drawn.states.update(drawn.keyOf(item), update as (state: unknown) => unknown, drawn.redraw);
}

export const CardStatesContext = createContext<CardStates | null>(null);

/** The record of the list the calling card is in (null outside a list). */
export function useCardStates(): CardStates | null {
  return useContext(CardStatesContext);
}

/**
 * The calling card's own state: what its list remembers of it, or `initial()`. Each change is
 * written to the list's record as it is made (writing the same state twice is harmless), rather
 * than in an effect: thousands of cards would each carry an effect to run and to clean up. An
 * update that gives back the state it was given changes nothing.
 */
export function useCardState<S>(key: string, initial: () => S): [S, (update: (state: S) => S) => void] {
  const states = useCardStates();
  const [state, setState] = useState<S>(() => (states?.get(key) as S | undefined) ?? initial());
  const change = (update: (state: S) => S) =>
    setState((state) => {
      const next = update(state);
      if (next !== state) states?.remember(key, next);
      return next;
    });
  return [state, change];
}

/**
 * Lets `CardStates.reset` reach the card of `key` while the calling component is shown, by calling
 * `reset`. A card calls it from a part it shows only while it is not in its first state (an open
 * menu), so that the thousands of others carry no effect for it: a card in its first state has
 * nothing to reset.
 */
export function useCardReset(key: string, reset: () => void): void {
  const states = useCardStates();
  useLayoutEffect(() => states?.reachable(key, reset), [states, key, reset]);
}
