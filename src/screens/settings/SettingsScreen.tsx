import "../../laterStyles.css";
import { useI18n } from "../../i18n";
import type { ScreenProps } from "../frame/screenProps";
import { SettingsView } from "./SettingsView";

export function SettingsScreen({ theme, onThemeChange }: ScreenProps) {
  const { language, setLanguage } = useI18n();
  return (
    <main className="min-h-0 min-w-0 flex-1">
      <SettingsView language={language} onLanguageChange={setLanguage} theme={theme} onThemeChange={onThemeChange} />
    </main>
  );
}
