import { createContext } from "react";

/**
 * What a screen's long lists learn of its change of view. A screen that is left stays in the page
 * for a moment, out of view, while its lists take their cards out a slice per frame: removing
 * thousands of cards in one go holds the web view for a tenth of a second and more, and that
 * would come before the next screen could be painted.
 */
export interface Departure {
  /** Whether the screen has been left and is only waiting for its lists to empty. */
  readonly leaving: boolean;
  /** Keeps a leaving screen in the page until the returned function is called. */
  hold(): () => void;
  /** Whether nothing holds the screen. */
  idle(): boolean;
}

export function makeDeparture(leaving: boolean, onEmpty: () => void): Departure {
  let holds = 0;
  return {
    leaving,
    hold() {
      holds += 1;
      let held = true;
      return () => {
        if (!held) return;
        held = false;
        holds -= 1;
        // Checked again once the current commit is over: an effect that lets go and holds again
        // (as strict mode runs them) does not end the wait.
        if (holds === 0 && leaving) queueMicrotask(() => holds === 0 && onEmpty());
      };
    },
    idle: () => holds === 0,
  };
}

/** A screen that is shown: nothing waits on its lists. */
export const DepartureContext = createContext<Departure>(makeDeparture(false, () => {}));
