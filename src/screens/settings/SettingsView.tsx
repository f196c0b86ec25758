import { useState } from "react";
import { useI18n, type LanguageCode } from "../../i18n";
import type { Theme } from "../frame/screenProps";
import { AvatarButton } from "./AvatarButton";
import { DisplayNameControl } from "./DisplayNameControl";
import { LanguageSelect } from "./LanguageSelect";
import { openAboutPage } from "./openAboutPage";
import { SettingsBackButton } from "./SettingsBackButton";
import { settingsSubPages, type SettingsPageId, type SettingsPageProps, type SettingsSubPageId } from "./settingsPages";
import { SettingsSectionCard } from "./SettingsSectionCard";
import { settingsSections } from "./settingsSections";
import { SettingsToast } from "./SettingsToast";
import { ThemeButtons } from "./ThemeButtons";
import type { ImportHistoryTab } from "./ImportNotesPage";
import { useAppVersion } from "./useAppVersion";
import { useExportNotes } from "./useExportNotes";
import { usePasswordForm } from "./usePasswordForm";
import { useProfileDialogs } from "./useProfileDialogs";
import { useSettingsToast } from "./useSettingsToast";

interface SettingsViewProps {
  language: LanguageCode;
  onLanguageChange: (language: LanguageCode) => void;
  theme: Theme;
  onThemeChange: (theme: Theme) => void;
}

/** The settings screen: the root page of sections or one sub-page, and the screen's toast. */
export function SettingsView({ language, onLanguageChange, theme, onThemeChange }: SettingsViewProps) {
  const { t } = useI18n();
  const [activePage, setActivePage] = useState<SettingsPageId>("root");
  const { toast, showToast } = useSettingsToast();
  const appVersion = useAppVersion();

  // The rest of the screen's state lives here too, beside activePage, so that it lasts while the
  // screen is mounted and goes with it: the crop picture and display-name dialog, the import
  // history tab, the password form, the export in progress and the last export. Entering or
  // leaving a sub-page resets what that page starts afresh with, in openPage and goBack.
  const profile = useProfileDialogs();
  const [importHistoryTab, setImportHistoryTab] = useState<ImportHistoryTab>("completed");
  const exportState = useExportNotes(showToast);
  const passwordForm = usePasswordForm(() => {
    setActivePage("root");
    showToast(t("secondaryPasswordSaved"), "success");
  });

  const openPage = (page: SettingsSubPageId) => {
    if (page === "import-notes") setImportHistoryTab("completed");
    if (page === "secondary-password") passwordForm.resetPasswordForm();
    setActivePage(page);
  };
  const goBack = () => {
    if (activePage === "secondary-password") passwordForm.resetPasswordForm();
    setActivePage("root");
  };

  const pageProps: SettingsPageProps = {
    showToast,
    goBack,
    appVersion,
    passwordForm,
    exportState,
    importHistoryTab,
    onImportHistoryTabChange: setImportHistoryTab,
  };

  let page;
  if (activePage === "root") {
    const sections = settingsSections({
      t,
      openPage,
      showToast,
      openAbout: openAboutPage,
      trailing: {
        avatar: <AvatarButton onFile={profile.chooseAvatarFile} />,
        displayName: <DisplayNameControl onEdit={profile.openNicknameDialog} />,
        language: <LanguageSelect language={language} onLanguageChange={onLanguageChange} />,
        theme: <ThemeButtons theme={theme} onThemeChange={onThemeChange} />,
        version: <span className="text-xs text-[#f43f5e]">{appVersion}</span>,
      },
    });
    page = (
      <div className="space-y-5">
        {sections.map((section) => (
          <SettingsSectionCard key={section.id} section={section} />
        ))}
      </div>
    );
  } else {
    const { title, body: Body } = settingsSubPages[activePage];
    page = (
      <div className="space-y-5">
        <SettingsBackButton title={t(title)} onClick={goBack} />
        <Body {...pageProps} />
      </div>
    );
  }

  return (
    <div className="h-full overflow-y-auto px-6 py-5">
      <div className="mx-auto max-w-4xl">{page}</div>
      {toast ? <SettingsToast toast={toast} /> : null}
      {profile.dialogs}
    </div>
  );
}
