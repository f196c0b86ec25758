import { useEffect, useState } from "react";
import { loadDictionary, useI18n } from "../../i18n";
import { errorText } from "../../store";
import { ListNotice } from "./ListNotice";
import type { SnippetList } from "./SnippetList";

// The list, its cards and the long lists' machinery come in a chunk of their own: the first screen
// is painted without them. The page's entry asks for it before it draws the first screen
// (`preloadSnippetList`), so that it is fetched and compiled while the frame is made and the
// notes are read; asked for only once that screen was up, it came with or after the notes. The
// cards' English texts (beyond the first screen's) come with it.
let loaded: typeof SnippetList | null = null;
let pending: Promise<typeof SnippetList> | null = null;
function loadSnippetList(): Promise<typeof SnippetList> {
  return (pending ??= Promise.all([import("./SnippetList"), loadDictionary("en")]).then(
    ([module]) => (loaded = module.SnippetList),
    (error: unknown) => {
      // Asked for again the next time the screen is shown.
      pending = null;
      throw error;
    },
  ));
}

/** Starts fetching the snippet list's code; a failure is left to the list, which asks again. */
export function preloadSnippetList(): void {
  loadSnippetList().catch(() => {});
}

/** The snippet list once its code is here; until then the loading notice in its place. */
export function SnippetListLoader({ search }: { search: string }) {
  const { t } = useI18n();
  const [List, setList] = useState(() => loaded);
  const [failure, setFailure] = useState<string | null>(null);
  useEffect(() => {
    if (List) return;
    let current = true;
    loadSnippetList().then(
      (list) => current && setList(() => list),
      (error: unknown) => {
        console.error("Failed to load the snippet list", error);
        // Said in the list's place: a notice that stays on "Loading" would never end.
        if (current) setFailure(errorText(error));
      },
    );
    return () => {
      current = false;
    };
  }, [List]);
  if (List) return <List search={search} />;
  return (
    <div className="min-h-0 flex-1 overflow-y-auto">
      {failure === null ? (
        <ListNotice>{t("loadingSnippets")}</ListNotice>
      ) : (
        <ListNotice wide>{t("loadSnippetsFailed", { error: failure })}</ListNotice>
      )}
    </div>
  );
}
