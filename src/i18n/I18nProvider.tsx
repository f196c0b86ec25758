import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { dateFormatterFor, translate } from "./format";
import { I18nContext, type I18nContextValue } from "./I18nContext";
import { languageOptions, loadLanguage, saveLanguage } from "./language";
import { dictionaryOf, loadDictionary, type LanguageCode } from "./translations";

export function I18nProvider({ children }: { children: ReactNode }) {
  const [language, setCurrent] = useState<LanguageCode>(loadLanguage);
  // Bumped when the current language's dictionary arrives after the language was set, which
  // happens only when the page starts in a language that was not loaded first.
  const [arrived, setArrived] = useState(0);
  // Strict mode runs effects twice; the item is written once per actual change.
  const saved = useRef<LanguageCode | null>(null);
  // The language asked for last; a slower load of an earlier choice must not override it.
  const wanted = useRef<LanguageCode>(language);

  useEffect(() => {
    // Set only when it differs: the page's entry has set it for the first language already.
    if (document.documentElement.lang !== language) document.documentElement.lang = language;
    if (saved.current === language) return;
    saved.current = language;
    saveLanguage(language);
  }, [language]);

  useEffect(() => {
    if (dictionaryOf(language)) return;
    let current = true;
    void loadDictionary(language).then(() => current && setArrived((count) => count + 1));
    return () => {
      current = false;
    };
  }, [language]);

  // A new language is shown once its texts are here, so the screen never passes through English.
  const setLanguage = useCallback((next: LanguageCode) => {
    wanted.current = next;
    if (dictionaryOf(next)) {
      setCurrent(next);
      return;
    }
    void loadDictionary(next).then(() => {
      if (wanted.current === next) setCurrent(next);
    });
  }, []);

  const value = useMemo<I18nContextValue>(
    () => ({
      language,
      languageOptions,
      setLanguage,
      t: (key, params) => translate(language, key, params),
      formatDate: dateFormatterFor(language),
    }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `arrived` rebuilds the value when the texts of the current language come in.
    [language, setLanguage, arrived],
  );

  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}
