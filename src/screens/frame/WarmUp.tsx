import { useEffect, type CSSProperties } from "react";
import type { ScreenProps } from "./screenProps";
import { screens, type AppView } from "./views";
import { WarmUpContext } from "./warmUp";

// Where a screen is warmed up: out of view at the window's size, so that it is styled and laid out
// before it is first shown, but never painted.
const outOfView: CSSProperties = { position: "fixed", top: 0, left: "-200vw", width: "100vw", height: "100%" };

/**
 * A screen's first showing costs the web view what no later one does: its code runs for the
 * first time, and its styles, text sizes and icons are worked out for the first time (a switch
 * to the discovery page took twice as long the first time). Drawing each screen once out of
 * view, one at a time whenever no list is at work, moves that cost out of the first change of
 * view. Painting it too, behind the frame, gained nothing and kept 35 MiB. Nothing of it stays:
 * each view still gets a fresh screen.
 */
interface WarmUpProps extends ScreenProps {
  view: AppView;
  /** The view is on show: nothing is drawn, and the warm-up moves on after a frame. */
  skip: boolean;
  onDone: () => void;
}

export function WarmUp({ view, skip, onDone, ...props }: WarmUpProps) {
  const Screen = screens[view];
  useEffect(() => {
    // Once it has been laid out: the frame after its commit, and a task after that frame.
    let timer = 0;
    const frame = requestAnimationFrame(() => (timer = window.setTimeout(onDone, 0)));
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [onDone]);
  if (skip) return null;
  return (
    <div className="flex" style={outOfView} aria-hidden="true" inert>
      <WarmUpContext.Provider value={true}>
        <Screen {...props} />
      </WarmUpContext.Provider>
    </div>
  );
}
