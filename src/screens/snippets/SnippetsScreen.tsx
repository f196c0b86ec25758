import { SidebarDivider } from "./SidebarDivider";
import type { ScreenProps } from "../frame/screenProps";
import { QuickSaveBox } from "./QuickSaveBox";
import { SnippetList } from "./SnippetList";
import { SnippetsHeader } from "./SnippetsHeader";
import { SnippetsSidebar } from "./SnippetsSidebar";
import { useSidebarWidth } from "./useSidebarWidth";

export function SnippetsScreen({ search, onSearchChange }: ScreenProps) {
  const sidebar = useSidebarWidth();
  return (
    <div ref={sidebar.containerRef} className="flex min-h-0 min-w-0 flex-1">
      <div className="shrink-0" style={{ width: sidebar.width }}>
        <SnippetsSidebar search={search} onSearchChange={onSearchChange} />
      </div>
      <SidebarDivider active={sidebar.dragging} onStart={sidebar.startDrag} />
      <main className="flex min-h-0 min-w-0 flex-1 flex-col">
        <SnippetsHeader />
        <SnippetList search={search} />
        <QuickSaveBox />
      </main>
    </div>
  );
}
