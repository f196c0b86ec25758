import { SidebarDivider } from "./SidebarDivider";
import type { ScreenProps } from "../frame/screenProps";
import { QuickSaveBox } from "./QuickSaveBox";
import { SnippetListLoader } from "./SnippetListLoader";
import { SnippetsHeader } from "./SnippetsHeader";
import { SnippetsSidebar } from "./SnippetsSidebar";
import { useSidebarWidth } from "./useSidebarWidth";

export function SnippetsScreen({ search, onSearchChange }: ScreenProps) {
  const { containerRef, width, dragging, startDrag } = useSidebarWidth();
  return (
    <div ref={containerRef} className="flex min-h-0 min-w-0 flex-1">
      <div className="shrink-0" style={{ width }}>
        <SnippetsSidebar search={search} onSearchChange={onSearchChange} />
      </div>
      <SidebarDivider active={dragging} onStart={startDrag} />
      <main className="flex min-h-0 min-w-0 flex-1 flex-col">
        <SnippetsHeader />
        <SnippetListLoader search={search} />
        <QuickSaveBox />
      </main>
    </div>
  );
}
