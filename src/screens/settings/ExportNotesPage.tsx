import { useI18n } from "../../i18n";
import { formatBytes } from "./formatBytes";
import type { SettingsPageProps } from "./settingsPages";

function ResultTile({ caption, value }: { caption: string; value: string }) {
  return (
    <div className="rounded-2xl bg-surface p-4">
      <p className="text-sm text-foreground/60">{caption}</p>
      <p className="mt-1 break-all font-medium">{value}</p>
    </div>
  );
}

export function ExportNotesPage({ exportState }: Pick<SettingsPageProps, "exportState">) {
  const { t, language } = useI18n();
  const { exporting, lastExport, exportNotes } = exportState;

  return (
    <div className="flex flex-col gap-4">
      <section className="flex flex-col gap-6 rounded-[32px] border border-black/5 bg-background/60 p-6 shadow-sm">
        <div className="max-w-3xl">
          <h2 className="text-[30px] font-semibold">{t("settingsExportTitle")}</h2>
          <p className="mt-2 text-foreground/70">{t("settingsExportDescription")}</p>
        </div>
        <div className="flex flex-col gap-3">
          <p className="text-lg font-semibold">{t("exportFormatLabel")}</p>
          <div>
            <span className="inline-flex min-w-[124px] justify-center rounded-2xl border border-primary px-4 py-2 text-sm text-primary shadow-sm">
              {t("exportFormatHtml")}
            </span>
          </div>
        </div>
        <div>
          <button
            type="button"
            disabled={exporting}
            onClick={() => void exportNotes(language)}
            className="min-w-[124px] rounded-2xl bg-primary px-5 py-2.5 font-semibold text-white disabled:cursor-not-allowed disabled:bg-primary/50"
          >
            {exporting ? t("exportExporting") : t("exportNow")}
          </button>
        </div>
        {lastExport && (
          <div className="flex flex-col gap-3" aria-live="polite">
            <h3 className="text-xl font-semibold">{t("exportLastResultTitle")}</h3>
            <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
              <ResultTile caption={t("exportLastResultFile")} value={lastExport.file_name} />
              <ResultTile caption={t("exportLastResultPath")} value={lastExport.file_path} />
              <ResultTile caption={t("exportLastResultCount")} value={String(lastExport.snippet_count)} />
              <ResultTile
                caption={t("exportLastResultFolders")}
                value={`${lastExport.folder_count} · ${formatBytes(lastExport.bytes)}`}
              />
            </div>
          </div>
        )}
      </section>
    </div>
  );
}
