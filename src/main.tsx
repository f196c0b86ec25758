import "./bridge/pageTasks";
import { startTransition } from "react";
import { createRoot } from "react-dom/client";
import { endPageTasks } from "./bridge/nextTask";
import { dictionaryOf, loadDictionary, loadLanguage } from "./i18n";
import { whenListsRest } from "./lists";
import { App } from "./screens/frame/App";
import { PageProviders } from "./screens/frame/PageProviders";
import { preloadSnippetList } from "./screens/snippets/SnippetListLoader";
import { useSnippetStore } from "./store";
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

// The list's code and the notes are on their way while the first screen is made.
preloadSnippetList();
useSnippetStore.getState().readAhead();
// React's scheduler takes the page's own tasks until the first notes are drawn (bridge/nextTask.ts).
const stopWatching = useSnippetStore.subscribe((state) => {
  if (state.loading) return;
  stopWatching();
  whenListsRest(endPageTasks);
});
// The first screen waits for the stored language's texts, so it is never drawn in English first
// (English's first-screen texts ship with this code); should they fail to load, it is drawn in
// English rather than not at all.
const language = loadLanguage();
// Marked before anything is styled: the web view picks fonts by the page's language, and a
// language changed after the first screen is drawn restyles every element and picks them again.
document.documentElement.lang = language;
if (dictionaryOf(language)) renderPage();
else loadDictionary(language).then(renderPage, renderPage);
