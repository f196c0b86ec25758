// The English texts beyond the first screen's: the other screens, the cards, the menus and the
// dialogs. They join the first screen's (./translations) once loaded.
import { defaultSecondaryPassword } from "../settings/buildSettings";

export const englishBeyondFirstScreen = {
  // Discovery
  discovery: "Discovery",
  discoveryIntro:
    "Bring ideas, saved items, and knowledge entry points together in a space built for exploration.",
  books: "Books",
  booksSectionIntro:
    "This area is reserved for reading lists, reading cards, and highlight sync. The UI is ready now, and book import, reading progress, and highlighted excerpts can be connected next.",
  pendingBookshelfTitle: "Bookshelf coming soon",
  pendingBookshelfDescription: "Show recently read titles, saved books, and topic-based shelves.",
  highlightSyncTitle: "Highlight sync",
  highlightSyncDescription:
    "Turn reading highlights into snippets automatically, then review and refine them later.",
  vault: "My Vault",
  vaultIntro:
    "Treat your snippet collection like a personal knowledge vault. This overview can grow into recommendations, reviews, topic clusters, and cross-source discovery.",
  statSnippets: "Snippets",
  statFolders: "Folders",
  statTags: "Tags",
  recommendationTitle: "Recommended directions",
  recommendationOne: "Generate topic entries from tag popularity",
  recommendationTwo: "Turn high-frequency snippets into long-term knowledge cards",
  recommendationThree: "Combine recent favorites and todos into a daily review view",
  roadmapTitle: "Roadmap",
  roadmapDescription:
    "Discovery is currently a front-end framework page and is ready for AI recommendations, book import, topic clustering, and multi-source knowledge aggregation.",
  vaultItemsSaved: "{count} items saved",
  booksPanelDescription: "Immersive reading and saved books",
  // Archive screen
  archiveTabArchived: "Archived",
  archiveTabRecycleBin: "Recycle Bin",
  archiveNotice: "Items in Archive will be deleted automatically after 30 days.",
  recycleNotice: "Restore items you still need, or permanently delete them from the recycle bin.",
  emptyArchivedTitle: "No archived snippets yet",
  emptyRecycleTitle: "Recycle Bin is empty",
  emptyArchivedDescription:
    "There are no archived snippets right now. Once a snippet is archived, it will stay here until the 30-day retention period ends.",
  emptyRecycleDescription:
    "Deleted snippets will appear here. You can restore them or permanently delete them at any time.",
  // Settings rows
  settingsAccount: "Account",
  settingsAvatar: "Avatar",
  settingsDisplayName: "Display Name",
  settingsDataSync: "Data Sync",
  settingsImportNotes: "Import Notes",
  settingsExportNotes: "Export Notes",
  settingsPreferences: "Preferences",
  settingsFeatureSettings: "Feature Settings",
  settingsLanguage: "Language",
  settingsThemeMode: "Theme Mode",
  settingsPrivacySecurity: "Privacy & Security",
  settingsUserNotice: "User Notice",
  settingsPrivacyPolicy: "Privacy Policy",
  settingsSecondaryPassword: "Secondary Password",
  // Feature settings page
  featureTextSizeTitle: "Text Size",
  featureTextSizeDescription: "The font size of your notes changes as you adjust it here.",
  featureTextSizeMin: "Min",
  featureTextSizeStandard: "Standard",
  featureTextSizeMax: "Max",
  featureShortcutsTitle: "Shortcuts",
  featureShortcutSend: "Send shortcut:",
  featureShortcutNewLine: "New line shortcut:",
  featureShortcutToggleWindow: "Show/Hide:",
  shortcutEnter: "Enter",
  shortcutShiftEnter: "Shift + Enter",
  // Contact and other rows
  settingsContact: "Contact",
  settingsAbout: "About",
  settingsFeedback: "Feedback",
  settingsOther: "Other",
  settingsReleaseNotes: "Release Notes",
  settingsVersion: "Version",
  // Theme choice
  themeLight: "Light",
  themeDark: "Dark",
  // Settings notices
  contentUnderReview: "Content under review",
  feedbackChannelBuilding: "Feedback channel under construction",
  // Release notes
  releaseNote020Item1:
    "Completed the core snippet workflow with folders, tags, favorites, todos, archive, and recycle bin support.",
  releaseNote020Item2:
    "Added discovery, import/export entry points, and a richer settings center for profile, language, theme, text size, and secondary password.",
  releaseNote020Item3:
    "Prepared the desktop app for packaged distribution and the upcoming official download experience.",
  releaseNote010Item1: "Completed the first settings page layout and multi-language support.",
  releaseNote010Item2: "Added account customization, theme switching, and text size adjustment.",
  releaseNote010Item3: "Reserved entry points for feature settings, feedback, and follow-up updates.",
  // Secondary-password page
  secondaryPasswordCurrent: "Current password",
  secondaryPasswordNew: "New 4-digit password",
  secondaryPasswordConfirm: "Confirm new password",
  secondaryPasswordNext: "Next",
  secondaryPasswordSave: "Save",
  secondaryPasswordVerified: "Current password verified. You can now set a new password.",
  secondaryPasswordHint: `The initial password is ${defaultSecondaryPassword}.`,
  secondaryPasswordInvalidCurrent: "The current password is incorrect.",
  secondaryPasswordInvalidFormat: "Please enter a 4-digit password.",
  secondaryPasswordMismatch: "The two new passwords do not match.",
  secondaryPasswordSaved: "Secondary password updated.",
  // Snippet card menu
  snippetEdit: "Edit",
  snippetCopy: "Copy",
  snippetCopyMarkdown: "Copy Markdown",
  snippetArchive: "Archive",
  snippetDelete: "Delete",
  // Archive and recycle-bin actions
  archiveCancel: "Unarchive",
  archiveRestore: "Restore",
  archiveDeletePermanently: "Delete Permanently",
  archiveActionSuccess: "Operation succeeded",
  moreActions: "More actions",
  // Card editor and the empty list
  snippetCancel: "Cancel",
  snippetSave: "Save",
  emptySnippets: "No snippets yet. Try sending a text snippet from the input bar below.",
  // Avatar crop dialog
  avatarCropTitle: "Crop Avatar",
  avatarCropConfirm: "Confirm",
  avatarCropCancel: "Cancel",
  avatarCropUnreadable: "This file cannot be shown as a picture. Choose a PNG or JPEG file.",
  // Display-name dialog
  editNicknameTitle: "Edit Display Name",
  editNicknamePlaceholder: "Enter a new display name",
  editNicknameConfirm: "Confirm",
  editNicknameCancel: "Cancel",
  // Export page heading
  settingsExportTitle: "Export all notes",
  settingsExportDescription:
    "Your note data will be saved locally as a standalone HTML file. If you have many notes, please stay on this page while the export finishes.",
  // Import page
  importSourceFlomo: "flomo",
  importSourceMarkdown: "Markdown",
  importSourceObsidian: "Obsidian",
  importSourceNotion: "Notion",
  syncComingSoon: "Coming soon",
  // Import history
  importHistoryTitle: "Import history",
  importHistoryPending: "In progress",
  importHistoryCompleted: "Completed",
  importHistoryFile: "File",
  importHistorySize: "Size",
  importHistoryFinishedAt: "Completed at",
  importHistoryEmpty: "No import history yet",
  importHistoryHint:
    "After note import is complete, if the note count looks out of date, use the refresh button in the top right corner to sync again.",
  // Export page
  exportFormatLabel: "Export format:",
  exportFormatHtml: "Standalone HTML",
  exportNow: "Export now",
  exportExporting: "Exporting...",
  exportSuccessMessage: "HTML export completed.",
  exportErrorMessage: "Export failed. Please try again.",
  exportLastResultTitle: "Latest export",
  exportLastResultFile: "File",
  exportLastResultPath: "Saved path",
  exportLastResultCount: "Notes",
  exportLastResultFolders: "Folders",
};

export default englishBeyondFirstScreen;
