import "./bridge/pageTasks";
import { startTransition } from "react";
import { createRoot } from "react-dom/client";
import { dictionaryOf, loadDictionary, loadLanguage } from "./i18n";
import { App } from "./screens/frame/App";
import { PageProviders } from "./screens/frame/PageProviders";
import { preloadSnippetList } from "./screens/snippets/SnippetListLoader";
import "./styles.css";

function renderPage() {
  const root = createRoot(document.getElementById("root")!);
  // As a transition, the first render yields to the page every few milliseconds instead of
  // holding it until the whole frame is made.
  startTransition(() =>
    root.render(
      <PageProviders>
        <App />
      </PageProviders>,
    ),
  );
}

// The list's code is on its way while the first screen is made.
preloadSnippetList();
// The first screen waits for the stored language's texts, so it is never drawn in English first
// (English's first-screen texts ship with this code); should they fail to load, it is drawn in
// English rather than not at all.
const language = loadLanguage();
if (dictionaryOf(language)) renderPage();
else loadDictionary(language).then(renderPage, renderPage);
