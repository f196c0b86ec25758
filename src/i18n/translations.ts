// The English dictionary, which every language falls back to, and the loading of the others.
// Every dictionary holds the same keys in the same order; a text is plain text, "{name}" marks a
// placeholder and "\n" a line break.
import type { englishBeyondFirstScreen } from "./en";

// English in two parts: the first screen's texts (the rail, the sidebar, the quick-save box, the
// list's place while it loads) ship with the first code; the rest (other screens, cards, dialogs)
// comes in a chunk of its own, asked for by the code that shows them (see `loadDictionary`).
const en = {
  // Rail
  appRailSnippets: "Snippets",
  appRailDiscovery: "Discovery",
  appRailArchivedDeleted: "Archived/\nDeleted",
  appRailSettings: "Settings",
  // Snippets sidebar
  quickSaveHeader: "Quickly save your text snippets",
  workspace: "Workspace",
  searchSnippets: "Search snippets...",
  filterAll: "All",
  filterTodo: "Todo",
  filterFavorites: "Favorites",
  folders: "Folders",
  createFolder: "Create folder",
  newFolder: "New folder",
  noFolders: "No folders yet",
  tags: "Tags",
  createTag: "Create tag",
  newTag: "New tag",
  noTags: "No tags yet",
  // Header pill and quick-save box
  filterText: "Text",
  inputPlaceholder: "Type a snippet to save here, supports #tags...",
  // The list's place while it loads
  loadingSnippets: "Loading snippets...",
  loadSnippetsFailed: "Your snippets could not be loaded: {error}",
};

/** Every translation key; `t` accepts only these. */
export type TranslationKey = keyof typeof en | keyof typeof englishBeyondFirstScreen;

export type Dictionary = Record<TranslationKey, string>;

export type LanguageCode = "en" | "zh-CN" | "ja-JP";

// The dictionaries loaded whole. Until English is, its first screen's texts stand for it; the
// other languages come in chunks of their own, so a language not in use costs nothing at start.
const loaded: Partial<Record<LanguageCode, Dictionary>> = {};
const loading: Partial<Record<LanguageCode, Promise<Dictionary>>> = {};

const loaders: Record<LanguageCode, () => Promise<{ default: Partial<Dictionary> }>> = {
  en: () => import("./en"),
  "zh-CN": () => import("./zh-CN"),
  "ja-JP": () => import("./ja-JP"),
};

/**
 * The language's texts if they are here, else undefined: English's are from the start, though
 * only the first screen's until `loadDictionary("en")` has brought the rest.
 */
export function dictionaryOf(language: LanguageCode): Dictionary | undefined {
  return loaded[language] ?? (language === "en" ? (en as Dictionary) : undefined);
}

/** Loads all of the language's texts once; a failed load may be tried again. */
export function loadDictionary(language: LanguageCode): Promise<Dictionary> {
  const ready = loaded[language];
  if (ready) return Promise.resolve(ready);
  loading[language] ??= loaders[language]().then(
    ({ default: texts }) => (loaded[language] = { ...(language === "en" ? en : {}), ...texts } as Dictionary),
    (error: unknown) => {
      delete loading[language];
      throw error;
    },
  );
  return loading[language];
}
