import { useI18n, type TranslationKey } from "../../i18n";
import { HistoryTab } from "./HistoryTab";
import { ImportSourceCard } from "./ImportSourceCard";
import type { SettingsPageProps } from "./settingsPages";
import flomoLogo from "./logos/flomo.svg";
import markdownLogo from "./logos/markdown.svg";
import notionLogo from "./logos/notion.svg";
import obsidianLogo from "./logos/obsidian.svg";

export type ImportHistoryTab = "pending" | "completed";

const accentClassName = "border-primary/30 bg-primary/10 text-primary";

const importSources: { id: string; title: TranslationKey; logoSrc: string; logoClassName?: string }[] = [
  { id: "flomo", title: "importSourceFlomo", logoSrc: flomoLogo },
  // The black marks are drawn white in the dark theme, where black would vanish.
  { id: "markdown", title: "importSourceMarkdown", logoSrc: markdownLogo, logoClassName: "dark:invert" },
  { id: "obsidian", title: "importSourceObsidian", logoSrc: obsidianLogo, logoClassName: "scale-125" },
  { id: "notion", title: "importSourceNotion", logoSrc: notionLogo, logoClassName: "dark:invert" },
];


/** Where imports will start; nothing imports yet, so the history is always empty. */
export function ImportNotesPage({
  importHistoryTab: historyTab,
  onImportHistoryTabChange: onHistoryTabChange,
}: Pick<SettingsPageProps, "importHistoryTab" | "onImportHistoryTabChange">) {
  const { t } = useI18n();
  const headerCell = "px-4 py-3 text-left text-sm font-medium text-foreground/60";
  return (
    <div className="flex flex-col gap-4">
      <section className="rounded-[32px] border border-black/5 bg-surface/80 p-6 shadow-sm">
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
          {importSources.map((source) => (
            <ImportSourceCard
              key={source.id}
              title={t(source.title)}
              logoSrc={source.logoSrc}
              accentClassName={accentClassName}
              logoClassName={source.logoClassName}
              actionLabel={t("syncComingSoon")}
            />
          ))}
        </div>
        <div className="mt-6 rounded-[28px] border border-black/5 bg-background/60 p-6">
          <div className="flex flex-wrap items-center gap-6">
            <h2 className="text-[28px] font-semibold">{t("importHistoryTitle")}</h2>
            <div role="tablist" className="flex gap-4">
              <HistoryTab
                active={historyTab === "pending"}
                label={t("importHistoryPending")}
                onClick={() => onHistoryTabChange("pending")}
              />
              <HistoryTab
                active={historyTab === "completed"}
                label={t("importHistoryCompleted")}
                onClick={() => onHistoryTabChange("completed")}
              />
            </div>
          </div>
          <div role="table" className="mt-4 overflow-hidden rounded-2xl border border-black/5">
            <div role="row" className="grid grid-cols-[2fr_140px_180px] border-b border-black/5 bg-background/60">
              <span role="columnheader" className={headerCell}>
                {t("importHistoryFile")}
              </span>
              <span role="columnheader" className={headerCell}>
                {t("importHistorySize")}
              </span>
              <span role="columnheader" className={headerCell}>
                {t("importHistoryFinishedAt")}
              </span>
            </div>
            <div role="row" className="flex min-h-[11rem] items-center justify-center text-sm text-foreground/60">
              <span role="cell">{t("importHistoryEmpty")}</span>
            </div>
          </div>
        </div>
      </section>
      <p className="text-sm text-foreground/60">{t("importHistoryHint")}</p>
    </div>
  );
}
