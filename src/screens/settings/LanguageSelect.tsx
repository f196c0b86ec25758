import { useI18n, type LanguageCode } from "../../i18n";

interface LanguageSelectProps {
  language: LanguageCode;
  onLanguageChange: (language: LanguageCode) => void;
}

export function LanguageSelect({ language, onLanguageChange }: LanguageSelectProps) {
  const { t, languageOptions } = useI18n();
  return (
    <select
      aria-label={t("settingsLanguage")}
      value={language}
      onChange={(event) => onLanguageChange(event.target.value as LanguageCode)}
      className="min-w-[148px] rounded-xl border border-black/10 bg-surface px-3 py-1.5 text-sm text-foreground"
    >
      {languageOptions.map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </select>
  );
}
