import type { LanguageCode } from "./translations";

export const defaultLanguage: LanguageCode = "en";
export const languageStorageKey = "quillnest.language";

export interface LanguageOption {
  value: LanguageCode;
  label: string;
}

/** The choices, each named in its own language whatever the current one. */
export const languageOptions: readonly LanguageOption[] = [
  { value: "en", label: "English" },
  { value: "zh-CN", label: "简体中文" },
  { value: "ja-JP", label: "日本語" },
];

export function isSupportedLanguage(value: unknown): value is LanguageCode {
  return value === "en" || value === "zh-CN" || value === "ja-JP";
}

/** The stored code when it is exactly one of the three, else English. */
export function loadLanguage(): LanguageCode {
  try {
    const stored = localStorage.getItem(languageStorageKey);
    return isSupportedLanguage(stored) ? stored : defaultLanguage;
  } catch {
    return defaultLanguage;
  }
}

export function saveLanguage(language: LanguageCode): void {
  try {
    localStorage.setItem(languageStorageKey, language);
  } catch {
    // Storage refused the write: the language stays in force for this page load.
  }
}
