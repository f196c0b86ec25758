import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import { I18nProvider } from "./i18n";
import { AppSettingsProvider } from "./settings";
import "./styles.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <I18nProvider>
      <AppSettingsProvider>
        <App />
      </AppSettingsProvider>
    </I18nProvider>
  </StrictMode>,
);
