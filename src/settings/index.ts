export { AppSettingsProvider } from "./AppSettingsProvider";
export { useAppSettings } from "./useAppSettings";
export type { AppSettingsContextValue } from "./AppSettingsContext";
export {
  appSettingsStorageKey,
  defaultSendShortcut,
  defaultTextSize,
  generateDisplayName,
  isValidTextSize,
  loadAppSettings,
  textSizeOptions,
  toggleWindowShortcutText,
  type AppSettings,
  type SendShortcut,
} from "./appSettings";
export { aboutPageUrl, defaultSecondaryPassword } from "./buildSettings";
