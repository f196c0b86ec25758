import { StrictMode, type ReactNode } from "react";
import { I18nProvider } from "../../i18n";
import { AppSettingsProvider } from "../../settings";

/** What every render of the page stands in: the root render's, and the tests'. */
export function PageProviders({ children }: { children: ReactNode }) {
  return (
    <StrictMode>
      <I18nProvider>
        <AppSettingsProvider>{children}</AppSettingsProvider>
      </I18nProvider>
    </StrictMode>
  );
}
