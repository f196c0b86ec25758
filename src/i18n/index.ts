export { I18nProvider } from "./I18nProvider";
export { useI18n } from "./useI18n";
export type { I18nContextValue } from "./I18nContext";
export { interpolate, translate, type TranslationParams } from "./format";
export {
  defaultLanguage,
  isSupportedLanguage,
  languageOptions,
  languageStorageKey,
  loadLanguage,
  type LanguageOption,
} from "./language";
export {
  dictionaryOf,
  loadDictionary,
  type Dictionary,
  type LanguageCode,
  type TranslationKey,
} from "./translations";
