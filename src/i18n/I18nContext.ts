import { createContext } from "react";
import type { TranslationParams } from "./format";
import type { LanguageOption } from "./language";
import type { LanguageCode, TranslationKey } from "./translations";

export interface I18nContextValue {
  language: LanguageCode;
  languageOptions: readonly LanguageOption[];
  setLanguage(language: LanguageCode): void;
  t(key: TranslationKey, params?: TranslationParams): string;
  formatDate(time: number): string;
}

export const I18nContext = createContext<I18nContextValue | null>(null);
