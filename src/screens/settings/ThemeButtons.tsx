import { useI18n } from "../../i18n";
import type { Theme } from "../frame/screenProps";

interface ThemeButtonsProps {
  theme: Theme;
  onThemeChange: (theme: Theme) => void;
}

export function ThemeButtons({ theme, onThemeChange }: ThemeButtonsProps) {
  const { t } = useI18n();
  const choices: { value: Theme; label: string }[] = [
    { value: "light", label: t("themeLight") },
    { value: "dark", label: t("themeDark") },
  ];
  return (
    <div role="group" aria-label={t("settingsThemeMode")} className="flex rounded-full border border-black/10 bg-background p-0.5 text-[11px]">
      {choices.map((choice) => (
        <button
          key={choice.value}
          type="button"
          aria-pressed={choice.value === theme}
          onClick={() => onThemeChange(choice.value)}
          className={
            "rounded-full px-3 py-1 font-medium " +
            (choice.value === theme ? "bg-surface text-primary shadow-sm" : "text-foreground")
          }
        >
          {choice.label}
        </button>
      ))}
    </div>
  );
}
