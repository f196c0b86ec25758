import { useMemo, type CSSProperties } from "react";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";
import { useSnippetStore } from "../../store";
import { SnippetCard } from "./SnippetCard";
import { selectSnippets } from "./snippetSelection";

interface SnippetListProps {
  search: string;
}

function Notice({ children, wide }: { children: string; wide?: boolean }) {
  return (
    <div className="flex justify-center px-5 py-6">
      <div
        className={
          "rounded-[24px] border border-dashed border-black/10 bg-background/70 px-6 py-12 text-center text-foreground/60 " +
          (wide ? "max-w-md text-sm leading-6 shadow-sm" : "text-xs")
        }
      >
        {children}
      </div>
    </div>
  );
}

export function SnippetList({ search }: SnippetListProps) {
  const { t } = useI18n();
  const { textSize } = useAppSettings();
  const snippets = useSnippetStore((state) => state.snippets);
  const activeFolderId = useSnippetStore((state) => state.activeFolderId);
  const activeTag = useSnippetStore((state) => state.activeTag);
  const filterMode = useSnippetStore((state) => state.filterMode);
  const loading = useSnippetStore((state) => state.loading);

  const selected = useMemo(
    () => selectSnippets(snippets, { filterMode, activeFolderId, activeTag, search }),
    [snippets, filterMode, activeFolderId, activeTag, search],
  );

  // A notice stands in the list area with its own padding, in place of the cards' padding.
  const notice = loading ? (
    <Notice>{t("loadingSnippets")}</Notice>
  ) : selected.length === 0 ? (
    <Notice wide>{t("emptySnippets")}</Notice>
  ) : null;

  return (
    <div className={"min-h-0 flex-1 overflow-y-auto" + (notice ? "" : " p-5")}>
      {notice ?? (
        <ul className="space-y-3" style={{ "--note-text-size": `${textSize}px` } as CSSProperties}>
          {selected.map((snippet) => (
            <SnippetCard key={snippet.id} snippet={snippet} />
          ))}
        </ul>
      )}
    </div>
  );
}
