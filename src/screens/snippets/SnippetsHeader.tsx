import { useI18n } from "../../i18n";

/** The strip above the list: a fixed label that does not follow the sidebar's selection. */
export function SnippetsHeader() {
  const { t } = useI18n();
  return (
    <header className="border-b border-black/5 px-5 py-4">
      <span className="inline-block rounded-full bg-primary/10 px-3 py-1 text-xs font-medium text-primary">
        {t("filterText")}
      </span>
    </header>
  );
}
