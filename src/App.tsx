import { memo, Suspense, useCallback, useEffect, useLayoutEffect, useMemo, useState, type CSSProperties } from "react";
import { AppRail } from "./screens/frame/AppRail";
import type { AppView } from "./screens/frame/AppRailItem";
import type { DiscoverySection, ScreenProps, Theme } from "./screens/frame/screenTable";
import { preloadScreens, screens } from "./screens/screens";
import { DepartureContext, makeDeparture } from "./screens/shared/departure";
import { whenListsRest } from "./screens/shared/listWork";
import { WarmUpContext } from "./screens/shared/warmUp";
import { useSnippetStore } from "./store";

/** One showing of a view; a view shown again is a new showing, with a screen made afresh. */
interface Showing {
  view: AppView;
  id: number;
}

interface Showings {
  current: Showing;
  /** The showing just left, kept out of view while its lists empty (see `Departure`). */
  leaving: Showing | null;
}

// Screens stand in the page in the rail's order, so that when one is left and another shown,
// neither is moved: the web view would take every card of a moved screen out and put it back.
const viewOrder: readonly AppView[] = ["snippets", "discovery", "archive", "settings"];
const byPlace = (a: Showing, b: Showing) => viewOrder.indexOf(a.view) - viewOrder.indexOf(b.view) || a.id - b.id;

// Where a screen is warmed up: out of view at the window's size, so that it is styled and laid out
// before it is first shown, but never painted.
const outOfView: CSSProperties = { position: "fixed", top: 0, left: "-200vw", width: "100vw", height: "100%" };
// A screen that is left only moves: every screen stands at the same place and size in the screen
// area, so the web view moves the one left out of view without laying out any of it again. Taken
// out of the row of screens instead, it would be laid out anew at another width, cards and all.
const leftScreen: CSSProperties = { left: "-200vw" };

interface ScreenSlotProps extends ScreenProps {
  showing: Showing;
  leaving: boolean;
  onEmpty: (showing: Showing) => void;
}

/** The views whose screens are drawn once out of view before they are first shown. */
const warmedViews: readonly AppView[] = ["discovery", "archive", "settings"];
/**
 * How long the page is left alone before each screen is warmed up: the warm-up is a long task of
 * its own, and right after a list is complete it delayed the moment the page answers again.
 */
const warmUpQuietMs = 500;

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

function WarmUp({ view, skip, onDone, ...props }: WarmUpProps) {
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

/** Calls `then` once the store's first load is over, failed or not. Gives back its cancel. */
function whenNotesLoaded(then: () => void): () => void {
  if (!useSnippetStore.getState().loading) {
    then();
    return () => {};
  }
  const stop = useSnippetStore.subscribe((state) => {
    if (state.loading) return;
    stop();
    then();
  });
  return stop;
}

/** Where the warm-up stands: the screen drawn now, or the next one waiting for the lists to rest. */
interface WarmUpStep {
  index: number;
  drawing: boolean;
}

/**
 * Fetches the other screens' code once the first screen is drawn, and then, once the notes are
 * in place, draws each of `warmedViews` out of view in turn (see `WarmUp`).
 */
function ScreenWarmUp({ shownView, ...props }: ScreenProps & { shownView: AppView }) {
  const [step, setStep] = useState<WarmUpStep | null>(null);

  useEffect(() => {
    let ended = false;
    let stopWaiting = () => {};
    const start = () => {
      if (!ended) stopWaiting = whenNotesLoaded(() => setStep({ index: 0, drawing: false }));
    };
    // After the first screen is drawn, while the user looks at it.
    const timer = setTimeout(() => void preloadScreens().then(start, () => {}), 0);
    return () => {
      ended = true;
      clearTimeout(timer);
      stopWaiting();
    };
  }, []);

  // Each screen waits until no list is at work.
  useEffect(() => {
    if (!step || step.drawing) return;
    return whenListsRest(() => setStep({ index: step.index, drawing: true }), warmUpQuietMs);
  }, [step]);

  const drawn = useCallback(
    () => setStep((now) => (now && now.index + 1 < warmedViews.length ? { index: now.index + 1, drawing: false } : null)),
    [],
  );
  if (!step?.drawing) return null;
  const view = warmedViews[step.index];
  return <WarmUp key={step.index} view={view} skip={view === shownView} onDone={drawn} {...props} />;
}

// Memoised: when the screen that was left goes, the one on show is not drawn again (the whole
// snippets screen, right after its first paint).
const ScreenSlot = memo(function ScreenSlot({ showing, leaving, onEmpty, ...props }: ScreenSlotProps) {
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

// Memoised apart from its slot: a screen that is left is not drawn again as it moves out of view,
// only the lists in it that learn of the departure.
const ScreenContent = memo(function ScreenContent({ view, ...props }: ScreenProps & { view: AppView }) {
  const Screen = screens[view];
  return (
    // Shown only while a screen's code is still on its way: an empty main column.
    <Suspense fallback={<main className="min-w-0 flex-1" />}>
      <Screen {...props} />
    </Suspense>
  );
});

/** The frame: the rail, and the screen of the current view with what outlives a change of view. */
export function App() {
  // Never stored: every start is light.
  const [theme, setTheme] = useState<Theme>("light");
  const [search, setSearch] = useState("");
  const [showings, setShowings] = useState<Showings>({ current: { view: "snippets", id: 0 }, leaving: null });
  const [discoverySection, setDiscoverySection] = useState<DiscoverySection>("vault");

  const showView = useCallback(
    (view: AppView) =>
      setShowings(({ current, leaving }) =>
        view === current.view ? { current, leaving } : { current: { view, id: current.id + 1 }, leaving: current },
      ),
    [],
  );
  const forget = useCallback(
    (gone: Showing) => setShowings((showings) => (showings.leaving === gone ? { ...showings, leaving: null } : showings)),
    [],
  );

  useLayoutEffect(() => {
    document.documentElement.setAttribute("data-theme", theme);
  }, [theme]);

  // Before the first paint, so the lists are on their way while the web view draws the frame. The
  // store loads (and purges) once per page, even when strict mode runs this effect twice.
  useLayoutEffect(() => {
    void useSnippetStore.getState().init();
  }, []);

  const { current, leaving } = showings;
  const props: ScreenProps = {
    search,
    onSearchChange: setSearch,
    theme,
    onThemeChange: setTheme,
    discoverySection,
    onDiscoverySectionChange: setDiscoverySection,
  };
  return (
    <div className="flex h-full bg-background text-foreground">
      <AppRail activeView={current.view} onChange={showView} />
      <div className="relative min-w-0 flex-1">
        {(leaving ? [leaving, current].sort(byPlace) : [current]).map((showing) => (
          <ScreenSlot key={showing.id} showing={showing} leaving={showing !== current} onEmpty={forget} {...props} />
        ))}
      </div>
      <ScreenWarmUp shownView={current.view} {...props} />
    </div>
  );
}
