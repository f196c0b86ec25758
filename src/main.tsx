import { StrictMode, startTransition } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./screens/frame/App";
import { I18nProvider, loadDictionary, loadLanguage } from "./i18n";
import { AppSettingsProvider } from "./settings";
import "./styles.css";

function renderPage() {
  const root = createRoot(document.getElementById("root")!);
  // As a transition, the first render yields to the page every few milliseconds instead of
  // holding it until the whole frame is made.
  startTransition(() =>
    root.render(
      <StrictMode>
        <I18nProvider>
          <AppSettingsProvider>
            <App />
          </AppSettingsProvider>
        </I18nProvider>
      </StrictMode>,
    ),
  );
}

// The first screen waits for the stored language's texts, so it is never drawn in English first;
// should they fail to load, it is drawn in English rather than not at all.
loadDictionary(loadLanguage()).then(renderPage, renderPage);
