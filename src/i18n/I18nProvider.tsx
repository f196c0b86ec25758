import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { formatDateIn, translate } from "./format";
import { I18nContext, type I18nContextValue } from "./I18nContext";
import { languageOptions, loadLanguage, saveLanguage } from "./language";
import type { LanguageCode } from "./translations";

export function I18nProvider({ children }: { children: ReactNode }) {
  const [language, setLanguage] = useState<LanguageCode>(loadLanguage);
  // Strict mode runs effects twice; the item is written once per actual change.
  const saved = useRef<LanguageCode | null>(null);

  useEffect(() => {
    document.documentElement.lang = language;
    if (saved.current === language) return;
    saved.current = language;
    saveLanguage(language);
  }, [language]);

  const value = useMemo<I18nContextValue>(
    () => ({
      language,
      languageOptions,
      setLanguage,
      t: (key, params) => translate(language, key, params),
      formatDate: (time) => formatDateIn(language, time),
    }),
    [language],
  );

  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}
