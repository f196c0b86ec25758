import { createContext } from "react";

/** The toolbar is built when the pointer first comes over the card; its menu can then be open. */
export type ToolbarState = "unbuilt" | "built" | "menuOpen";

export interface CardState {
  toolbar: ToolbarState;
  editing: boolean;
  editText: string;
}

/**
 * The list's record of each card's own state, by snippet id. The list draws its cards in chunks,
 * and a card whose snippet moves to another chunk (a pin) is made again there: it takes its state
 * from here, so that for the user it is the same card. The list forgets a snippet's state when the
 * snippet leaves it, as a card then starts afresh.
 */
export class CardMemory {
  private readonly states = new Map<string, CardState>();

  get(id: string): CardState | undefined {
    return this.states.get(id);
  }

  remember(id: string, state: CardState): void {
    this.states.set(id, state);
  }

  /** Forgets every snippet that `isListed` no longer holds. */
  keepOnly(isListed: (id: string) => boolean): void {
    for (const id of this.states.keys()) if (!isListed(id)) this.states.delete(id);
  }

  get size(): number {
    return this.states.size;
  }
}

export const CardMemoryContext = createContext<CardMemory | null>(null);
