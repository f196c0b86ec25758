import { dictionaryOf, type LanguageCode, type TranslationKey } from "./translations";

export type TranslationParams = Record<string, unknown>;

const placeholder = /\{([A-Za-z0-9_]+)\}/g;

/**
 * Fills "{name}" placeholders in one pass; a name the parameters lack becomes "". Without
 * parameters the text is returned as written, placeholders included.
 */
export function interpolate(text: string, params?: TranslationParams): string {
  if (!params) return text;
  return text.replace(placeholder, (_, name: string) =>
    Object.prototype.hasOwnProperty.call(params, name) ? String(params[name]) : "",
  );
}

/**
 * The key's text in the language, else in English, else ""; placeholders filled. A dictionary not
 * loaded yet has no texts, so English stands in until it arrives.
 */
export function translate(language: LanguageCode, key: TranslationKey, params?: TranslationParams): string {
  const text = dictionaryOf(language)?.[key] ?? dictionaryOf("en")?.[key];
  return text === undefined ? "" : interpolate(text, params);
}

const dateFields: Intl.DateTimeFormatOptions = {
  year: "numeric",
  month: "2-digit",
  day: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
};

/**
 * Formats times in milliseconds as local date and time text in the language's own style. The
 * formatter is made once per language: a list formats thousands of times, and making one costs
 * far more. It is made at the first date formatted, not with the function: the first screen
 * shows no date, and at start making it took 9-15 ms of the first render.
 */
export function dateFormatterFor(language: LanguageCode): (time: number) => string {
  let formatter: Intl.DateTimeFormat | null = null;
  return (time) => (formatter ??= new Intl.DateTimeFormat(language, dateFields)).format(time);
}
