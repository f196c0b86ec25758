// Renders part of the page inside the two providers of the root render, without the frame.
import { render } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { type ReactElement } from "react";
import { isSupportedLanguage, loadDictionary } from "../i18n";
import { PageProviders } from "../screens/frame/PageProviders";
import { settingsSettled } from "./renderApp";

export async function renderWithProviders(
  ui: ReactElement,
  options: { settings?: Record<string, unknown>; language?: string } = {},
) {
  if (options.settings) localStorage.setItem("quillnest.app-settings", JSON.stringify(options.settings));
  if (options.language) localStorage.setItem("quillnest.language", options.language);
  // The page loads the stored language's texts before its first render, and every part of it
  // beyond the first screen comes with the rest of the English ones; so do the tests.
  await Promise.all([loadDictionary("en"), isSupportedLanguage(options.language) && loadDictionary(options.language)]);
  const user = userEvent.setup();
  const view = render(<PageProviders>{ui}</PageProviders>);
  await settingsSettled();
  return { ...view, user };
}

/** The stored settings record, as the provider last wrote it. */
export function storedSettings(): Record<string, unknown> {
  return JSON.parse(localStorage.getItem("quillnest.app-settings") ?? "{}") as Record<string, unknown>;
}
