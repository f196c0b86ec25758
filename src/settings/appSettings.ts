import { defaultSecondaryPassword } from "./buildSettings";
import { isPasswordPair } from "./passwordForm";

export const textSizeOptions = [12, 14, 16, 18, 20, 22, 24] as const;
export const defaultTextSize = 16;
export const defaultSendShortcut: SendShortcut = "shift-enter";
export const toggleWindowShortcutText = "Ctrl+Alt+P";
export const appSettingsStorageKey = "quillnest.app-settings";

export type SendShortcut = "enter" | "shift-enter";

/** The stored preferences record; the clear password is never part of it. */
export interface AppSettings {
  textSize: number;
  sendShortcut: SendShortcut;
  avatar: string;
  displayName: string;
  secondaryPasswordSalt: string;
  secondaryPasswordDigest: string;
}

/**
 * A record read from storage before its password digest is known: when `pendingPassword` is set,
 * salt and digest still have to be made from it (a new record, or the older clear form).
 */
export interface StoredSettingsRead {
  settings: AppSettings;
  pendingPassword: string | null;
}

export function isValidTextSize(value: unknown): value is number {
  return typeof value === "number" && (textSizeOptions as readonly number[]).includes(value);
}

/** "user_" and 6 to 9 random digits; not a secret, so Math.random serves. */
export function generateDisplayName(): string {
  const length = Math.floor(Math.random() * 4) + 6;
  let digits = "";
  for (let i = 0; i < length; i += 1) digits += String(Math.floor(Math.random() * 10));
  return `user_${digits}`;
}

function readItem(): string | null {
  try {
    return localStorage.getItem(appSettingsStorageKey);
  } catch {
    return null;
  }
}

function parseObject(text: string | null): Record<string, unknown> | null {
  if (!text) return null;
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

/** Reads the stored record field by field; every missing or invalid field takes its own fallback. */
export function readAppSettings(): StoredSettingsRead {
  const stored = parseObject(readItem()) ?? {};
  const settings: AppSettings = {
    textSize: isValidTextSize(stored.textSize) ? stored.textSize : defaultTextSize,
    sendShortcut:
      stored.sendShortcut === "enter" || stored.sendShortcut === "shift-enter"
        ? stored.sendShortcut
        : defaultSendShortcut,
    avatar: typeof stored.avatar === "string" ? stored.avatar : "",
    displayName:
      typeof stored.displayName === "string" && stored.displayName.length > 0
        ? stored.displayName
        : generateDisplayName(),
    secondaryPasswordSalt: "",
    secondaryPasswordDigest: "",
  };
  if (isPasswordPair(stored.secondaryPasswordSalt, stored.secondaryPasswordDigest)) {
    settings.secondaryPasswordSalt = stored.secondaryPasswordSalt;
    settings.secondaryPasswordDigest = stored.secondaryPasswordDigest as string;
    return { settings, pendingPassword: null };
  }
  const older = stored.secondaryPassword;
  const pendingPassword = typeof older === "string" && /^[0-9]{4}$/.test(older) ? older : defaultSecondaryPassword;
  return { settings, pendingPassword };
}

/** Salt and digest for a password, the salt freshly drawn. */
export async function makePasswordFields(
  password: string,
): Promise<Pick<AppSettings, "secondaryPasswordSalt" | "secondaryPasswordDigest">> {
  const { digestPassword, newSalt } = await import("./password");
  const salt = newSalt();
  return { secondaryPasswordSalt: salt, secondaryPasswordDigest: await digestPassword(password, salt) };
}

/** A complete record from storage, its password digest made where none was stored. */
export async function loadAppSettings(): Promise<AppSettings> {
  const { settings, pendingPassword } = readAppSettings();
  return pendingPassword === null ? settings : { ...settings, ...(await makePasswordFields(pendingPassword)) };
}

/** Writes the record as compact JSON with its six keys in order; a refused write keeps it in memory only. */
export function saveAppSettings(settings: AppSettings): void {
  const stored: AppSettings = {
    textSize: settings.textSize,
    sendShortcut: settings.sendShortcut,
    avatar: settings.avatar,
    displayName: settings.displayName,
    secondaryPasswordSalt: settings.secondaryPasswordSalt,
    secondaryPasswordDigest: settings.secondaryPasswordDigest,
  };
  try {
    localStorage.setItem(appSettingsStorageKey, JSON.stringify(stored));
  } catch {
    // Storage is full or refused: the record stays in force for this page load.
  }
}
