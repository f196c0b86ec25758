import "../../laterStyles.css";
import { useDeferredValue, useLayoutEffect, useMemo, useRef, type ReactElement } from "react";
import type { UiSnippet } from "../../bridge";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";
import { useSnippetStore } from "../../store";
import { CardList } from "../../lists";
import { ListNotice } from "./ListNotice";
import { SnippetCard } from "./SnippetCard";
import { orderSnippets, selectSnippets } from "./snippetOrder";

const snippetKey = (snippet: UiSnippet) => snippet.id;

interface SnippetListProps {
  search: string;
}

// One element per record, made once, so that a chunk that is drawn again passes over its
// unchanged cards at once.
const cardElements = new WeakMap<UiSnippet, ReactElement>();
function cardOf(snippet: UiSnippet): ReactElement {
  let element = cardElements.get(snippet);
  if (!element) {
    element = <SnippetCard key={snippet.id} snippet={snippet} />;
    cardElements.set(snippet, element);
  }
  return element;
}

/** Room a card takes before it is first drawn: a card of two lines with one row of tags. */
const cardHeightGuess = 110;
/** The least room a card takes: one line of text and no tags, with its padding and margin. */
const shortestCardHeight = 60;

export function SnippetList({ search }: SnippetListProps) {
  const { t } = useI18n();
  const { textSize } = useAppSettings();
  const snippets = useSnippetStore((state) => state.snippets);
  const activeFolderId = useSnippetStore((state) => state.activeFolderId);
  const activeTag = useSnippetStore((state) => state.activeTag);
  const filterMode = useSnippetStore((state) => state.filterMode);
  const loading = useSnippetStore((state) => state.loading);
  const loadError = useSnippetStore((state) => state.loadError);

  // Typing in the search box is never held up by the list: the box shows each key at once, and
  // the list follows with the latest text when it gets to it.
  const query = useDeferredValue(search);
  const ordered = orderSnippets(snippets);
  const selected = useMemo(
    () => selectSnippets(ordered, { filterMode, activeFolderId, activeTag, search: query }),
    [ordered, filterMode, activeFolderId, activeTag, query],
  );

  // Another folder, tag, filter or search shows its list from the top, as a list shown anew does,
  // not at the place the last one was scrolled to. Done in the commit that brings the new list,
  // so the old place is never painted with the new cards. Not at mount: the list is at its top
  // then, and setting the offset would force a layout into the commit that mounts the screen.
  const area = useRef<HTMLDivElement>(null);
  const mounted = useRef(false);
  useLayoutEffect(() => {
    if (mounted.current && area.current) area.current.scrollTop = 0;
    mounted.current = true;
  }, [filterMode, activeFolderId, activeTag, query]);

  // A notice stands in the list area with its own padding, in place of the cards' padding. A
  // failed load is said above the cards of notes saved since, so those still show.
  const failed = loadError !== null ? <ListNotice wide>{t("loadSnippetsFailed", { error: loadError })}</ListNotice> : null;
  const notice = loading ? (
    <ListNotice>{t("loadingSnippets")}</ListNotice>
  ) : selected.length === 0 ? (
    (failed ?? <ListNotice wide>{t("emptySnippets")}</ListNotice>)
  ) : null;

  // The cards' own bottom margins space them (12 px); the area's bottom padding makes up the
  // rest of its 20 px after the last one.
  return (
    <div ref={area} className={"min-h-0 flex-1 overflow-y-auto" + (notice ? "" : " px-5 pb-2 pt-5")}>
      {notice === null && failed}
      <CardList
        items={selected}
        keyOf={snippetKey}
        render={cardOf}
        cardHeight={cardHeightGuess}
        textSize={textSize}
        // A new list starts with as many cards as the window can show, each of them as short as a
        // card can be; each card more in that first commit is one more to style and lay out before
        // anything is painted, and the rest follow a frame later.
        firstSlice={Math.ceil(window.innerHeight / shortestCardHeight)}
        placeholder={notice}
      />
    </div>
  );
}
