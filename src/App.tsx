import { useLayoutEffect, useState } from "react";
import { AppRail } from "./screens/frame/AppRail";
import type { AppView } from "./screens/frame/AppRailItem";
import type { DiscoverySection, Theme } from "./screens/frame/screenTable";
import { screens } from "./screens/screens";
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

  const Screen = screens[view];
  return (
    <div className="flex h-full bg-background text-foreground">
      <AppRail activeView={view} onChange={setView} />
      <Screen
        search={search}
        onSearchChange={setSearch}
        theme={theme}
        onThemeChange={setTheme}
        discoverySection={discoverySection}
        onDiscoverySectionChange={setDiscoverySection}
      />
    </div>
  );
}
