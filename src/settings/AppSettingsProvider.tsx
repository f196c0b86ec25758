import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import {
  makePasswordFields,
  readAppSettings,
  saveAppSettings,
  toggleWindowShortcutText,
  type AppSettings,
} from "./appSettings";
import { AppSettingsContext, type AppSettingsContextValue } from "./AppSettingsContext";

type PasswordFields = Pick<AppSettings, "secondaryPasswordSalt" | "secondaryPasswordDigest">;

export function AppSettingsProvider({ children }: { children: ReactNode }) {
  const [loaded] = useState(readAppSettings);
  const [settings, setSettings] = useState<AppSettings>(loaded.settings);

  // Digest work runs one job at a time, so a change of password made while the first digest is
  // still being computed lands after it, and a check waits for whatever is in flight.
  const passwordWork = useRef<Promise<void> | null>(null);
  const password = useRef<PasswordFields>(loaded.settings);
  const lastSaved = useRef<AppSettings | null>(null);
  // The settings with every change made so far, rendered or not: a new password is written at once.
  const latest = useRef<AppSettings>(loaded.settings);

  const api = useMemo(() => {
    function update(change: (current: AppSettings) => AppSettings): AppSettings {
      latest.current = change(latest.current);
      setSettings(latest.current);
      return latest.current;
    }
    function storePassword(fields: PasswordFields): void {
      password.current = fields;
      // Stored before anyone is told that the password has changed, not after the next render.
      const next = update((current) => ({ ...current, ...fields }));
      lastSaved.current = next;
      saveAppSettings(next);
    }
    function pending(): Promise<void> {
      passwordWork.current ??=
        loaded.pendingPassword === null
          ? Promise.resolve()
          : makePasswordFields(loaded.pendingPassword).then(storePassword);
      return passwordWork.current;
    }
    function enqueue<T>(job: () => Promise<T>): Promise<T> {
      const run = pending().then(job);
      passwordWork.current = run.then(
        () => undefined,
        () => undefined,
      );
      return run;
    }
    return {
      pending,
      setTextSize: (textSize: number) => void update((current) => ({ ...current, textSize })),
      setSendShortcut: (sendShortcut: AppSettings["sendShortcut"]) =>
        void update((current) => ({ ...current, sendShortcut })),
      setAvatar: (avatar: string) => void update((current) => ({ ...current, avatar })),
      setDisplayName: (displayName: string) => void update((current) => ({ ...current, displayName })),
      verifySecondaryPassword: (candidate: string) =>
        enqueue(async () => {
          const { verifyPassword } = await import("./password");
          const { secondaryPasswordSalt, secondaryPasswordDigest } = password.current;
          return verifyPassword(candidate, secondaryPasswordSalt, secondaryPasswordDigest);
        }),
      setSecondaryPassword: (value: string) => enqueue(async () => storePassword(await makePasswordFields(value))),
    };
  }, [loaded]);

  useEffect(() => {
    void api.pending();
  }, [api]);

  useEffect(() => {
    // Nothing is written before the digest exists, and strict mode's second run writes nothing.
    if (settings.secondaryPasswordDigest === "" || lastSaved.current === settings) return;
    lastSaved.current = settings;
    saveAppSettings(settings);
  }, [settings]);

  const value = useMemo<AppSettingsContextValue>(
    () => ({
      textSize: settings.textSize,
      sendShortcut: settings.sendShortcut,
      newlineShortcut: settings.sendShortcut === "enter" ? "shift-enter" : "enter",
      toggleWindowShortcut: toggleWindowShortcutText,
      avatar: settings.avatar,
      displayName: settings.displayName,
      setTextSize: api.setTextSize,
      setSendShortcut: api.setSendShortcut,
      setAvatar: api.setAvatar,
      setDisplayName: api.setDisplayName,
      verifySecondaryPassword: api.verifySecondaryPassword,
      setSecondaryPassword: api.setSecondaryPassword,
    }),
    [settings, api],
  );

  return <AppSettingsContext.Provider value={value}>{children}</AppSettingsContext.Provider>;
}
