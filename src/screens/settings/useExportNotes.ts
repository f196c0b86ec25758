import { useCallback, useEffect, useRef, useState } from "react";
import { exportNotesAsHtml, type ExportResult } from "../../bridge";
import { useI18n, type LanguageCode } from "../../i18n";
import type { ShowToast } from "./useSettingsToast";

export interface ExportState {
  exporting: boolean;
  lastExport: ExportResult | null;
  /** Exports in the language given (the one selected when pressed); always resolves. */
  exportNotes(language: LanguageCode): Promise<void>;
}

/**
 * The export page's state, kept by the settings screen so it survives moves between its pages.
 * Once the screen has gone, an answer changes nothing and shows no toast.
 */
export function useExportNotes(showToast: ShowToast): ExportState {
  const { t } = useI18n();
  const [exporting, setExporting] = useState(false);
  const [lastExport, setLastExport] = useState<ExportResult | null>(null);
  const mounted = useRef(true);
  // Read when the answer comes, so its toast is in the language shown then.
  const latest = useRef({ t, showToast });
  // eslint-disable-next-line react-hooks/refs -- the latest render's texts, for an answer that may land before any effect runs.
  latest.current = { t, showToast };

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const exportNotes = useCallback(async (language: LanguageCode) => {
    setExporting(true);
    try {
      const result = await exportNotesAsHtml(language);
      if (!mounted.current) return;
      setLastExport(result);
      latest.current.showToast(latest.current.t("exportSuccessMessage"), "success");
    } catch (error) {
      console.error("Failed to export notes", error);
      if (mounted.current) latest.current.showToast(latest.current.t("exportErrorMessage"), "warning");
    } finally {
      if (mounted.current) setExporting(false);
    }
  }, []);

  return { exporting, lastExport, exportNotes };
}
