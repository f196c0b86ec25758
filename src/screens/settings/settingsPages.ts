import type { ComponentType } from "react";
import type { TranslationKey } from "../../i18n";
import { ExportNotesPage } from "./ExportNotesPage";
import { FeatureSettingsPage } from "./FeatureSettingsPage";
import { ImportNotesPage, type ImportHistoryTab } from "./ImportNotesPage";
import { ReleaseNotesPage } from "./ReleaseNotesPage";
import { SecondaryPasswordPage } from "./SecondaryPasswordPage";
import type { ExportState } from "./useExportNotes";
import type { PasswordForm } from "./usePasswordForm";
import type { ShowToast } from "./useSettingsToast";

export type SettingsSubPageId = "features" | "release-notes" | "secondary-password" | "import-notes" | "export-notes";
export type SettingsPageId = "root" | SettingsSubPageId;

/** What every sub-page receives from the screen. */
export interface SettingsPageProps {
  showToast: ShowToast;
  /** Back to the root page, as the back button does. */
  goBack: () => void;
  appVersion: string;
  // State of single pages that the screen keeps, so it outlives moves between pages.
  passwordForm: PasswordForm;
  exportState: ExportState;
  importHistoryTab: ImportHistoryTab;
  onImportHistoryTabChange: (tab: ImportHistoryTab) => void;
}

export interface SettingsSubPage {
  /** The back button's title: the same text as the root row that opens the page. */
  title: TranslationKey;
  /** The page's body under its back button. */
  body: ComponentType<SettingsPageProps>;
}

// A sub-page's body is its own file in this folder and one `body` entry here.
export const settingsSubPages: Record<SettingsSubPageId, SettingsSubPage> = {
  features: { title: "settingsFeatureSettings", body: FeatureSettingsPage },
  "release-notes": { title: "settingsReleaseNotes", body: ReleaseNotesPage },
  "secondary-password": { title: "settingsSecondaryPassword", body: SecondaryPasswordPage },
  "import-notes": { title: "settingsImportNotes", body: ImportNotesPage },
  "export-notes": { title: "settingsExportNotes", body: ExportNotesPage },
};
