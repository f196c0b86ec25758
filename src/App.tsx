import { Suspense, useEffect, useLayoutEffect, useState } from "react";
import { AppRail } from "./screens/frame/AppRail";
import type { AppView } from "./screens/frame/AppRailItem";
import type { DiscoverySection, Theme } from "./screens/frame/screenTable";
import { preloadScreens, screens } from "./screens/screens";
import { useSnippetStore } from "./store";

/** The frame: the rail, and the screen of the current view with what outlives a change of view. */
export function App() {
  // Never stored: every start is light.
  const [theme, setTheme] = useState<Theme>("light");
  const [search, setSearch] = useState("");
  const [view, setView] = useState<AppView>("snippets");
  const [discoverySection, setDiscoverySection] = useState<DiscoverySection>("vault");

  useLayoutEffect(() => {
    document.documentElement.setAttribute("data-theme", theme);
  }, [theme]);

  // Before the first paint, so the lists are on their way while the web view draws the frame. The
  // store loads (and purges) once per page, even when strict mode runs this effect twice.
  useLayoutEffect(() => {
    void useSnippetStore.getState().init();
  }, []);

  useEffect(() => {
    // After the first screen is drawn, fetch the other screens' code while the user looks at it.
    const timer = setTimeout(() => void preloadScreens().catch(() => {}), 0);
    return () => clearTimeout(timer);
  }, []);

  const Screen = screens[view];
  return (
    <div className="flex h-full bg-background text-foreground">
      <AppRail activeView={view} onChange={setView} />
      {/* Shown only while a screen's code is still on its way: an empty main column. */}
      <Suspense fallback={<main className="min-w-0 flex-1" />}>
        <Screen
          search={search}
          onSearchChange={setSearch}
          theme={theme}
          onThemeChange={setTheme}
          discoverySection={discoverySection}
          onDiscoverySectionChange={setDiscoverySection}
        />
      </Suspense>
    </div>
  );
}
