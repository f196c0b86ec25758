import { CircleAlert, Inbox, Trash2 } from "lucide-react";
import { useCallback, useMemo, useState } from "react";
import { useI18n } from "../../i18n";
import { CardList } from "../../lists";
import { useAppSettings } from "../../settings";
import { useSnippetStore } from "../../store";
import { ArchiveCard } from "./ArchiveCard";
import type { ArchiveAction } from "./ArchiveCardMenu";
import { ArchiveEmptyState } from "./ArchiveEmptyState";
import { archivedEntries, recycledEntries, type ArchiveEntry, type ArchiveTab } from "./archiveSelection";
import { ArchiveSuccessNotice } from "./ArchiveSuccessNotice";
import { MoreIconSymbol } from "./MoreIcon";
import { useSuccessNotice } from "./useSuccessNotice";

const entryKey = (entry: ArchiveEntry) => entry.snippet.id;
/** Room a card takes before it is first drawn: the date row, two lines of text and a row of tags. */
const cardHeightGuess = 150;

const tabClass = "rounded-full px-3 py-1.5 text-sm font-semibold transition-colors duration-150 ";
const tabClassSelected = tabClass + "bg-[#d1fae5] text-[#047857]";
const tabClassOther = tabClass + "text-foreground/70 hover:bg-black/5";

/** The archived snippets and the recycle bin, with the two ways out of each. */
export function ArchiveView() {
  const { t } = useI18n();
  const { textSize } = useAppSettings();
  const snippets = useSnippetStore((state) => state.snippets);
  const loadError = useSnippetStore((state) => state.loadError);
  const [tab, setTab] = useState<ArchiveTab>("archive");
  const notice = useSuccessNotice();

  const archived = useMemo(() => archivedEntries(snippets), [snippets]);
  const recycled = useMemo(() => recycledEntries(snippets), [snippets]);
  const entries = tab === "archive" ? archived : recycled;
  const { announce } = notice;
  const runAction = useCallback(
    (id: string, action: ArchiveAction) => useSnippetStore.getState()[action](id).then(announce),
    [announce],
  );

  const renderCard = useCallback(
    (entry: ArchiveEntry) => (
      <ArchiveCard
        key={entry.snippet.id}
        snippet={entry.snippet}
        time={entry.time}
        tab={tab}
        onAction={runAction}
      />
    ),
    [tab, runAction],
  );

  // After a failed load the tabs are empty because nothing could be read: say so, not "empty",
  // and above the cards of notes archived or deleted since.
  const failed =
    loadError !== null ? (
      <ArchiveEmptyState icon={CircleAlert} title={t("loadSnippetsFailed", { error: loadError })} />
    ) : null;
  const emptyState =
    failed ??
    (tab === "archive" ? (
      <ArchiveEmptyState icon={Inbox} title={t("emptyArchivedTitle")} description={t("emptyArchivedDescription")} />
    ) : (
      <ArchiveEmptyState icon={Trash2} title={t("emptyRecycleTitle")} description={t("emptyRecycleDescription")} />
    ));

  const tabs: { key: ArchiveTab; label: string }[] = [
    { key: "archive", label: t("archiveTabArchived") },
    { key: "recycle", label: t("archiveTabRecycleBin") },
  ];

  return (
    <div className="h-full overflow-y-auto p-6">
      <MoreIconSymbol />
      <div className="mx-auto max-w-4xl">
        <div role="tablist" className="mb-5 flex gap-2">
          {tabs.map((item) => (
            <button
              key={item.key}
              type="button"
              role="tab"
              aria-selected={item.key === tab}
              onClick={() => setTab(item.key)}
              className={item.key === tab ? tabClassSelected : tabClassOther}
            >
              {item.label}
            </button>
          ))}
        </div>
        <p className="mb-6 rounded-2xl bg-black/10 px-4 py-3 text-center text-sm text-foreground/70">
          {t(tab === "archive" ? "archiveNotice" : "recycleNotice")}
        </p>
        <div role="tabpanel" aria-label={tabs.find((item) => item.key === tab)?.label}>
          {entries.length > 0 && failed && <div className="mb-4">{failed}</div>}
          {/* Thousands of cards join in slices, so the screen answers while the rest are added. Drawn
              afresh for each tab: a change of tab drops the old list in one piece instead of
              removing its thousands of cards one by one. */}
          <CardList
            items={entries}
            keyOf={entryKey}
            render={renderCard}
            cardHeight={cardHeightGuess}
            textSize={textSize}
            placeholder={entries.length === 0 ? emptyState : null}
            drawKey={tab}
            keepLeft
          />
        </div>
      </div>
      {notice.shown !== null && <ArchiveSuccessNotice key={notice.shown} text={t("archiveActionSuccess")} />}
    </div>
  );
}
