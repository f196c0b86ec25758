import type { ComponentType } from "react";
import type { TranslationKey } from "../../i18n";
import type { ShowToast } from "./useSettingsToast";

export type SettingsSubPageId = "features" | "release-notes" | "secondary-password" | "import-notes" | "export-notes";
export type SettingsPageId = "root" | SettingsSubPageId;

/** What every sub-page receives from the screen. */
export interface SettingsPageProps {
  showToast: ShowToast;
  /** Back to the root page, as the back button does. */
  goBack: () => void;
  appVersion: string;
}

export interface SettingsSubPage {
  /** The back button's title: the same text as the root row that opens the page. */
  title: TranslationKey;
  /** The page's body under its back button; none yet draws only the back button and title. */
  body?: ComponentType<SettingsPageProps>;
}

// A sub-page's body is its own file in this folder and one `body` entry here.
export const settingsSubPages: Record<SettingsSubPageId, SettingsSubPage> = {
  features: { title: "settingsFeatureSettings" },
  "release-notes": { title: "settingsReleaseNotes" },
  "secondary-password": { title: "settingsSecondaryPassword" },
  "import-notes": { title: "settingsImportNotes" },
  "export-notes": { title: "settingsExportNotes" },
};
