import { memo, useEffect, useMemo, type CSSProperties } from "react";
import { DepartureContext, makeDeparture } from "../../lists";
import { ScreenContent } from "./ScreenContent";
import type { ScreenProps } from "./screenProps";
import type { AppView } from "./views";

/** One showing of a view; a view shown again is a new showing, with a screen made afresh. */
export interface Showing {
  view: AppView;
  id: number;
}

// A screen that is left only moves: every screen stands at the same place and size in the screen
// area, so the web view moves the one left out of view without laying out any of it again. Taken
// out of the row of screens instead, it would be laid out anew at another width, cards and all.
const leftScreen: CSSProperties = { left: "-200vw" };

interface ScreenSlotProps extends ScreenProps {
  showing: Showing;
  /** The screen has been left: it stays in the page, out of view, until its lists are empty. */
  leaving: boolean;
  onEmpty: (showing: Showing) => void;
}

// Memoised: when the screen that was left goes, the one on show is not drawn again (the whole
// snippets screen, right after its first paint).
export const ScreenSlot = memo(function ScreenSlot({ showing, leaving, onEmpty, ...props }: ScreenSlotProps) {
  const departure = useMemo(() => makeDeparture(leaving, () => onEmpty(showing)), [leaving, onEmpty, showing]);
  // After the lists' own effects: a screen whose lists hold nothing goes at once.
  useEffect(() => {
    if (departure.leaving && departure.idle()) onEmpty(showing);
  }, [departure, onEmpty, showing]);
  return (
    <div className="absolute left-0 top-0 flex h-full w-full" style={leaving ? leftScreen : undefined} aria-hidden={leaving || undefined}>
      <DepartureContext.Provider value={departure}>
        <ScreenContent view={showing.view} {...props} />
      </DepartureContext.Provider>
    </div>
  );
});
