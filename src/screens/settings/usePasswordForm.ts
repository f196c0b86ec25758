import { useCallback, useEffect, useRef, useState } from "react";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";

/** What an input keeps of its new text: the ASCII digits, in order, at most four. */
export function keepDigits(text: string): string {
  return text.replace(/[^0-9]/g, "").slice(0, 4);
}

const isFourDigits = (text: string) => /^[0-9]{4}$/.test(text);

export interface PasswordForm {
  currentPasswordInput: string;
  newPasswordInput: string;
  confirmPasswordInput: string;
  passwordVerified: boolean;
  /** The error shown, translated when it was set. */
  passwordError: string | null;
  /** A check or a save is running; the form does not take another submission meanwhile. */
  busy: boolean;
  setCurrentPasswordInput(text: string): void;
  setNewPasswordInput(text: string): void;
  setConfirmPasswordInput(text: string): void;
  resetPasswordForm(): void;
  /** Verifies the current password before step 2, saves the new one in it. */
  submit(): Promise<void>;
}

/**
 * The secondary-password form of the settings screen. `onSaved` runs once a new password is
 * stored and the form is cleared; answers that arrive after a reset or an unmount are dropped.
 */
export function usePasswordForm(onSaved: () => void): PasswordForm {
  const { t } = useI18n();
  const { verifySecondaryPassword, setSecondaryPassword } = useAppSettings();
  const [currentPasswordInput, setCurrent] = useState("");
  const [newPasswordInput, setNew] = useState("");
  const [confirmPasswordInput, setConfirm] = useState("");
  const [passwordVerified, setVerified] = useState(false);
  const [passwordError, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  // Bumped by every reset and by unmounting, so an answer for an older form is recognised.
  const generation = useRef(0);

  useEffect(() => {
    const mounted = generation;
    return () => {
      mounted.current += 1;
    };
  }, []);

  const resetPasswordForm = useCallback(() => {
    generation.current += 1;
    setCurrent("");
    setNew("");
    setConfirm("");
    setVerified(false);
    setError(null);
    setBusy(false);
  }, []);

  /**
   * Runs one step with the form busy. A step that fails (the web view's crypto refused) still ends
   * the busy state, so the form can be used again; its rejection is left to the caller, uncaught,
   * as the page's other failures are.
   */
  const busyWhile = async (step: (stillAsked: () => boolean) => Promise<void>) => {
    const asked = generation.current;
    const stillAsked = () => asked === generation.current;
    setBusy(true);
    try {
      await step(stillAsked);
    } finally {
      if (stillAsked()) setBusy(false);
    }
  };

  const verifyCurrentPassword = () =>
    busyWhile(async (stillAsked) => {
      const valid = await verifySecondaryPassword(currentPasswordInput);
      if (!stillAsked()) return;
      setError(valid ? null : t("secondaryPasswordInvalidCurrent"));
      if (valid) setVerified(true);
    });

  const saveNewPassword = async () => {
    if (!isFourDigits(newPasswordInput) || !isFourDigits(confirmPasswordInput)) {
      setError(t("secondaryPasswordInvalidFormat"));
      return;
    }
    if (newPasswordInput !== confirmPasswordInput) {
      setError(t("secondaryPasswordMismatch"));
      return;
    }
    await busyWhile(async (stillAsked) => {
      // The toast claims the change only once the new digest is in the stored record.
      await setSecondaryPassword(newPasswordInput);
      if (!stillAsked()) return;
      resetPasswordForm();
      onSaved();
    });
  };

  return {
    currentPasswordInput,
    newPasswordInput,
    confirmPasswordInput,
    passwordVerified,
    passwordError,
    busy,
    setCurrentPasswordInput: (text) => setCurrent(keepDigits(text)),
    setNewPasswordInput: (text) => setNew(keepDigits(text)),
    setConfirmPasswordInput: (text) => setConfirm(keepDigits(text)),
    resetPasswordForm,
    submit: () => (busy ? Promise.resolve() : passwordVerified ? saveNewPassword() : verifyCurrentPassword()),
  };
}
