import { createContext } from "react";
import type { SendShortcut } from "./appSettings";

export interface AppSettingsContextValue {
  textSize: number;
  sendShortcut: SendShortcut;
  /** The key that is not the send key. */
  newlineShortcut: SendShortcut;
  toggleWindowShortcut: string;
  avatar: string;
  displayName: string;
  setTextSize(size: number): void;
  setSendShortcut(value: SendShortcut): void;
  setAvatar(dataUrl: string): void;
  setDisplayName(name: string): void;
  /** Answers once any digest still being made (first start, a change in flight) is ready. */
  verifySecondaryPassword(candidate: string): Promise<boolean>;
  /** Draws a new salt and stores it with the password's digest; resolves when both are in the record. */
  setSecondaryPassword(password: string): Promise<void>;
}

export const AppSettingsContext = createContext<AppSettingsContextValue | null>(null);
