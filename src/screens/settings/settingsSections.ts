import {
  BadgeInfo,
  CircleDot,
  CircleUserRound,
  Download,
  Earth,
  FileText,
  Info,
  MessageSquareMore,
  MoonStar,
  Settings2,
  ShieldCheck,
  Upload,
  type LucideIcon,
} from "lucide-react";
import type { ReactNode } from "react";
import type { I18nContextValue } from "../../i18n";
import type { SettingsSubPageId } from "./settingsPages";
import type { ShowToast } from "./useSettingsToast";

interface RowBase {
  id: string;
  icon: LucideIcon;
  label: string;
}

/** A row is either a button (chevron at its end) or carries its own control at the end. */
export type SettingsRow = RowBase & ({ onClick: () => void } | { trailing: ReactNode });

export interface SettingsSection {
  id: string;
  title: string;
  rows: SettingsRow[];
}

export interface SettingsSectionsInput {
  t: I18nContextValue["t"];
  openPage: (page: SettingsSubPageId) => void;
  showToast: ShowToast;
  openAbout: () => void;
  /** The controls at the right end of the rows that are not buttons. */
  trailing: Record<"avatar" | "displayName" | "language" | "theme" | "version", ReactNode>;
}

/** The root page's sections and rows in their order, in the current language. */
export function settingsSections({ t, openPage, showToast, openAbout, trailing }: SettingsSectionsInput): SettingsSection[] {
  const underReview = () => showToast(t("contentUnderReview"), "warning");
  return [
    {
      id: "account",
      title: t("settingsAccount"),
      rows: [
        { id: "avatar", icon: CircleUserRound, label: t("settingsAvatar"), trailing: trailing.avatar },
        { id: "display-name", icon: BadgeInfo, label: t("settingsDisplayName"), trailing: trailing.displayName },
      ],
    },
    {
      id: "sync",
      title: t("settingsDataSync"),
      rows: [
        { id: "import", icon: Upload, label: t("settingsImportNotes"), onClick: () => openPage("import-notes") },
        { id: "export", icon: Download, label: t("settingsExportNotes"), onClick: () => openPage("export-notes") },
      ],
    },
    {
      id: "preferences",
      title: t("settingsPreferences"),
      rows: [
        { id: "features", icon: Settings2, label: t("settingsFeatureSettings"), onClick: () => openPage("features") },
        { id: "language", icon: Earth, label: t("settingsLanguage"), trailing: trailing.language },
        { id: "theme", icon: MoonStar, label: t("settingsThemeMode"), trailing: trailing.theme },
      ],
    },
    {
      id: "contact",
      title: t("settingsContact"),
      rows: [
        { id: "about", icon: Info, label: t("settingsAbout"), onClick: openAbout },
        {
          id: "feedback",
          icon: MessageSquareMore,
          label: t("settingsFeedback"),
          onClick: () => showToast(t("feedbackChannelBuilding"), "warning"),
        },
      ],
    },
    {
      id: "other",
      title: t("settingsOther"),
      rows: [
        { id: "release-notes", icon: CircleDot, label: t("settingsReleaseNotes"), onClick: () => openPage("release-notes") },
        { id: "version", icon: BadgeInfo, label: t("settingsVersion"), trailing: trailing.version },
      ],
    },
    {
      id: "privacy-security",
      title: t("settingsPrivacySecurity"),
      rows: [
        { id: "user-notice", icon: BadgeInfo, label: t("settingsUserNotice"), onClick: underReview },
        { id: "privacy-policy", icon: FileText, label: t("settingsPrivacyPolicy"), onClick: underReview },
        {
          id: "secondary-password",
          icon: ShieldCheck,
          label: t("settingsSecondaryPassword"),
          onClick: () => openPage("secondary-password"),
        },
      ],
    },
  ];
}
