import { FolderPlus, Tag } from "lucide-react";
import { useCallback, useDeferredValue, useMemo } from "react";
import { useI18n } from "../../i18n";
import { useSnippetStore, type FilterMode } from "../../store";
import { SidebarRow } from "./SidebarRow";
import { SidebarSection } from "./SidebarSection";
import { activeSnippets, buildTagList, countSnippets } from "./snippetSelection";

/** New tag rows drawn in the same render as the rest: more than the sidebar shows at a time. */
const rowsAtOnce = 40;

interface SnippetsSidebarProps {
  search: string;
  onSearchChange: (search: string) => void;
}

export function SnippetsSidebar({ search, onSearchChange }: SnippetsSidebarProps) {
  const { t, language } = useI18n();
  // The counts, not the notes: a change that leaves every count as it was (a note edited or
  // pinned) gives the same counts and does not draw the sidebar again.
  const counts = useSnippetStore((state) => countSnippets(activeSnippets(state.snippets)));
  const folders = useSnippetStore((state) => state.folders);
  const tags = useSnippetStore((state) => state.tags);
  const activeFolderId = useSnippetStore((state) => state.activeFolderId);
  const activeTag = useSnippetStore((state) => state.activeTag);
  const filterMode = useSnippetStore((state) => state.filterMode);
  const setFilterMode = useSnippetStore((state) => state.setFilterMode);
  const setActiveFolderId = useSnippetStore((state) => state.setActiveFolderId);
  const setActiveTag = useSnippetStore((state) => state.setActiveTag);
  const createFolder = useSnippetStore((state) => state.createFolder);
  const createTag = useSnippetStore((state) => state.createTag);
  // After a failed load the lists are empty because nothing could be read, not because there is
  // nothing: the list area says what happened, and the sections claim no emptiness.
  const loadFailed = useSnippetStore((state) => state.loadError !== null);

  // Each worked out once per change of the store's snippets, not at every keystroke in the search
  // box (which renders the sidebar too), nor each time the screen is shown again.
  const tagList = useMemo(() => buildTagList(tags, counts, language), [tags, counts, language]);

  // Many new tag rows at once (the notes loaded at start) follow in a render of their own, after
  // the one that brings the list: at 100 000 notes with 357 tag names, making and laying out the
  // rows in the task that drew the first list held the page 30-40 ms longer. A few new rows (a
  // tag created or saved) come at once. Their counts come with every render.
  const deferredTags = useDeferredValue(tagList);
  const shownTags = tagList.length - deferredTags.length > rowsAtOnce ? deferredTags : tagList;

  const filters: { mode: FilterMode; label: string; count: number; selected: boolean }[] = [
    { mode: "all", label: t("filterAll"), count: counts.all, selected: filterMode === "all" && !activeFolderId && !activeTag },
    { mode: "todo", label: t("filterTodo"), count: counts.todo, selected: filterMode === "todo" },
    { mode: "favorite", label: t("filterFavorites"), count: counts.favorite, selected: filterMode === "favorite" },
  ];
  // Read the selection when clicked, so that each chooser stays the same from render to render.
  const chooseFilter = useCallback(
    (mode: FilterMode) => {
      setFilterMode(mode);
      setActiveFolderId(null);
      setActiveTag(null);
    },
    [setFilterMode, setActiveFolderId, setActiveTag],
  );
  const chooseFolder = useCallback(
    (id: string) => {
      setActiveFolderId(useSnippetStore.getState().activeFolderId === id ? null : id);
      setActiveTag(null);
    },
    [setActiveFolderId, setActiveTag],
  );
  const chooseTag = useCallback(
    (name: string) => {
      setActiveTag(useSnippetStore.getState().activeTag === name ? null : name);
      setActiveFolderId(null);
    },
    [setActiveFolderId, setActiveTag],
  );

  // The tag rows are most of the sidebar: their section is made again only when they change, not
  // when another count does (a favourite or a to-do switched) or a key is typed in the search box.
  const byTag = counts.byTag;
  const tagSection = useMemo(
    () => (
      <SidebarSection
        title={t("tags")}
        createIcon={Tag}
        createLabel={t("createTag")}
        placeholder={t("newTag")}
        emptyText={loadFailed ? undefined : t("noTags")}
        onCreate={createTag}
      >
        {shownTags.map((name) => (
          <SidebarRow
            key={name}
            label={`#${name}`}
            count={byTag.get(name) ?? 0}
            selected={name === activeTag}
            value={name}
            onChoose={chooseTag}
          />
        ))}
      </SidebarSection>
    ),
    [t, loadFailed, createTag, shownTags, byTag, activeTag, chooseTag],
  );

  return (
    <aside className="flex h-full flex-col gap-4 border-r border-black/5 bg-surface/70 px-3 py-4">
      <div>
        <p className="text-[11px] uppercase tracking-[0.24em] text-foreground/50">{t("workspace")}</p>
        <h1 className="mt-1 text-xl font-semibold leading-7 text-primary">{t("appRailSnippets")}</h1>
        <p className="mt-4 text-xs text-foreground/60">{t("quickSaveHeader")}</p>
        <input
          type="text"
          value={search}
          onChange={(event) => onSearchChange(event.target.value)}
          placeholder={t("searchSnippets")}
          className="mt-3 w-full rounded-xl border border-black/5 bg-background/80 px-3 py-2 text-xs outline-none focus:border-primary"
        />
      </div>

      <div className="flex flex-col gap-1.5">
        {filters.map((filter) => (
          <SidebarRow
            key={filter.mode}
            label={filter.label}
            count={filter.count}
            selected={filter.selected}
            value={filter.mode}
            onChoose={chooseFilter}
          />
        ))}
      </div>

      {/* The web view's scroll bar lies over the right edge of the box's content and, under the
          pointer, takes 21 pixels of it and every click there: the box reaches into the sidebar's
          right padding and keeps that much clear of its rows and buttons. */}
      <div className="-mr-3 flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto pr-[21px]">
        <SidebarSection
          title={t("folders")}
          createIcon={FolderPlus}
          createLabel={t("createFolder")}
          placeholder={t("newFolder")}
          emptyText={loadFailed ? undefined : t("noFolders")}
          onCreate={createFolder}
        >
          {folders.map((folder) => (
            <SidebarRow
              key={folder.id}
              label={folder.name}
              count={counts.byFolder.get(folder.id) ?? 0}
              selected={folder.id === activeFolderId}
              value={folder.id}
              onChoose={chooseFolder}
            />
          ))}
        </SidebarSection>
        {tagSection}
      </div>
    </aside>
  );
}
