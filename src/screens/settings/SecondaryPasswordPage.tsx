import { useId, type FormEvent } from "react";
import { useI18n } from "../../i18n";
import { defaultSecondaryPassword } from "../../settings";
import type { SettingsPageProps } from "./settingsPages";

function DigitsInput({ id, value, onChange }: { id: string; value: string; onChange: (text: string) => void }) {
  return (
    <input
      id={id}
      type="password"
      inputMode="numeric"
      pattern="[0-9]*"
      maxLength={4}
      placeholder={defaultSecondaryPassword}
      autoComplete="off"
      value={value}
      onChange={(event) => onChange(event.target.value)}
      className="w-full rounded-2xl border border-black/10 bg-background px-4 py-3 tracking-[0.35em] outline-none focus:border-primary"
    />
  );
}

export function SecondaryPasswordPage({ passwordForm: form }: Pick<SettingsPageProps, "passwordForm">) {
  const { t } = useI18n();
  const ids = useId();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void form.submit();
  };

  const field = (name: string, label: string, value: string, onChange: (text: string) => void) => (
    <div className="flex flex-col gap-2">
      <label htmlFor={`${ids}-${name}`} className="text-sm font-medium">
        {label}
      </label>
      <DigitsInput id={`${ids}-${name}`} value={value} onChange={onChange} />
    </div>
  );

  return (
    <div className="flex flex-col gap-4">
      <section className="rounded-[28px] border border-black/5 bg-surface/80 p-6 shadow-sm">
        <p className="text-sm text-foreground/70">{t("secondaryPasswordHint")}</p>
        <form onSubmit={submit} className="mt-4 flex flex-col gap-4">
          {field("current", t("secondaryPasswordCurrent"), form.currentPasswordInput, form.setCurrentPasswordInput)}
          {form.passwordVerified && (
            <>
              <p className="text-sm text-primary">{t("secondaryPasswordVerified")}</p>
              {field("new", t("secondaryPasswordNew"), form.newPasswordInput, form.setNewPasswordInput)}
              {field("confirm", t("secondaryPasswordConfirm"), form.confirmPasswordInput, form.setConfirmPasswordInput)}
            </>
          )}
          {form.passwordError !== null && (
            <p role="alert" className="rounded-2xl bg-[#f43f5e]/10 px-4 py-3 text-sm text-[#f43f5e]">
              {form.passwordError}
            </p>
          )}
          <div className="flex justify-end">
            <button
              type="submit"
              disabled={form.busy}
              className="rounded-2xl bg-primary px-5 py-2.5 text-sm text-white disabled:cursor-wait disabled:bg-primary/60"
            >
              {form.passwordVerified ? t("secondaryPasswordSave") : t("secondaryPasswordNext")}
            </button>
          </div>
        </form>
      </section>
    </div>
  );
}
