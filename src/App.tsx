import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { AppRail } from "./screens/frame/AppRail";
import type { AppView } from "./screens/frame/AppRailItem";
import { SidebarDivider } from "./screens/frame/SidebarDivider";
import { clampSidebarWidth, loadSidebarWidth, saveSidebarWidth } from "./screens/frame/sidebarWidth";
import { QuickSaveBox } from "./screens/snippets/QuickSaveBox";
import { SnippetList } from "./screens/snippets/SnippetList";
import { SnippetsHeader } from "./screens/snippets/SnippetsHeader";
import { SnippetsSidebar } from "./screens/snippets/SnippetsSidebar";
import { useSnippetStore } from "./store";

export type Theme = "light" | "dark";

export function App() {
  // Never stored: every start is light. The settings screen, not built yet, will change it.
  const [theme] = useState<Theme>("light");
  const [search, setSearch] = useState("");
  const [view, setView] = useState<AppView>("snippets");
  const [sidebarWidth, setSidebarWidth] = useState(loadSidebarWidth);
  const [dragging, setDragging] = useState(false);
  const containerRef = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    document.documentElement.setAttribute("data-theme", theme);
  }, [theme]);

  useEffect(() => {
    // The store loads (and purges) once per page, even when strict mode runs this effect twice.
    void useSnippetStore.getState().init();
  }, []);

  useEffect(() => {
    saveSidebarWidth(sidebarWidth);
  }, [sidebarWidth]);

  const fitToContainer = useCallback((width: (current: number) => number) => {
    const container = containerRef.current;
    if (!container) return;
    const bounds = container.getBoundingClientRect();
    setSidebarWidth((current) => clampSidebarWidth(width(current), bounds.width));
  }, []);

  useLayoutEffect(() => {
    const fit = () => fitToContainer((current) => current);
    fit();
    window.addEventListener("resize", fit);
    return () => window.removeEventListener("resize", fit);
  }, [fitToContainer]);

  useEffect(() => {
    if (!dragging) return;
    const body = document.body.style;
    body.cursor = "col-resize";
    body.userSelect = "none";
    const follow = (event: MouseEvent) => {
      const left = containerRef.current?.getBoundingClientRect().left ?? 0;
      fitToContainer(() => event.clientX - left);
    };
    const stop = () => setDragging(false);
    window.addEventListener("mousemove", follow);
    window.addEventListener("mouseup", stop);
    return () => {
      body.cursor = "";
      body.userSelect = "";
      window.removeEventListener("mousemove", follow);
      window.removeEventListener("mouseup", stop);
    };
  }, [dragging, fitToContainer]);

  return (
    <div className="flex h-full bg-background text-foreground">
      <AppRail activeView={view} onChange={setView} />
      {view === "snippets" ? (
        <div ref={containerRef} className="flex min-h-0 min-w-0 flex-1">
          <div className="shrink-0" style={{ width: sidebarWidth }}>
            <SnippetsSidebar search={search} onSearchChange={setSearch} />
          </div>
          <SidebarDivider active={dragging} onStart={() => setDragging(true)} />
          <main className="flex min-h-0 min-w-0 flex-1 flex-col">
            <SnippetsHeader />
            <SnippetList search={search} />
            <QuickSaveBox />
          </main>
        </div>
      ) : (
        // The archive, discovery and settings screens are not part of this build yet.
        <main className="min-w-0 flex-1" />
      )}
    </div>
  );
}
