import { useCallback, useEffect, useLayoutEffect, useState } from "react";
import { useSnippetStore } from "../../store";
import { AppRail } from "./AppRail";
import { ScreenSlot, type Showing } from "./ScreenSlot";
import type { DiscoverySection, ScreenProps, Theme } from "./screenProps";
import type { ScreenWarmUp } from "./ScreenWarmUp";
import { firstView, placeOf, type AppView } from "./views";

interface Showings {
  current: Showing;
  /** The showing just left, kept out of view while its lists empty (see `Departure`). */
  leaving: Showing | null;
}

// Screens stand in the page in the rail's order, so that when one is left and another shown,
// neither is moved: the web view would take every card of a moved screen out and put it back.
const byPlace = (a: Showing, b: Showing) => placeOf(a.view) - placeOf(b.view) || a.id - b.id;

/** The frame: the rail, and the screen of the current view with what outlives a change of view. */
export function App() {
  // Never stored: every start is light.
  const [theme, setTheme] = useState<Theme>("light");
  const [search, setSearch] = useState("");
  const [showings, setShowings] = useState<Showings>({ current: { view: firstView, id: 0 }, leaving: null });
  const [discoverySection, setDiscoverySection] = useState<DiscoverySection>("vault");
  const [WarmUpScreens, setWarmUpScreens] = useState<typeof ScreenWarmUp | null>(null);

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

  // The warm-up of the other screens has nothing to draw before the notes are in: its code comes
  // once the first screen is up, not with it.
  useEffect(() => {
    let mounted = true;
    import("./ScreenWarmUp").then(
      (module) => mounted && setWarmUpScreens(() => module.ScreenWarmUp),
      (error: unknown) => console.error("Failed to load the screens' warm-up", error),
    );
    return () => {
      mounted = false;
    };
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
      {WarmUpScreens && <WarmUpScreens shownView={current.view} {...props} />}
    </div>
  );
}
