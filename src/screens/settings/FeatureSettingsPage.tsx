import { useI18n } from "../../i18n";
import { textSizeOptions, useAppSettings } from "../../settings";
import { CheckOption } from "./CheckOption";
import { SettingsCard } from "./SettingsCard";
import { isTrackStrong, textSizeLabels } from "./textSizeScale";

export function FeatureSettingsPage() {
  const { t } = useI18n();
  const { textSize, sendShortcut, newlineShortcut, toggleWindowShortcut, setTextSize, setSendShortcut } =
    useAppSettings();
  const sizeName = t("featureTextSizeTitle");

  return (
    <div className="flex flex-col gap-4">
      <SettingsCard
        title={sizeName}
        description={t("featureTextSizeDescription")}
        descriptionStyle={{ fontSize: textSize, lineHeight: 1.6 }}
      >
        <span className="inline-block rounded-lg bg-slate-900 px-2.5 py-1 text-xs font-semibold text-white dark:bg-slate-600">
          {textSize}px
        </span>
        <div className="mt-4 max-w-xl px-3">
          <div className="flex items-center">
            {textSizeOptions.map((size, index) => (
              <div key={size} className={`flex items-center ${index < textSizeOptions.length - 1 ? "flex-1" : ""}`}>
                <button
                  type="button"
                  aria-label={`${sizeName} ${size}px`}
                  aria-pressed={size === textSize}
                  onClick={() => setTextSize(size)}
                  className="flex h-7 w-7 shrink-0 items-center justify-center"
                >
                  {size === textSize ? (
                    <span className="h-4 w-4 rounded-full border border-primary bg-white ring-2 ring-primary/30" />
                  ) : (
                    <span className="h-2.5 w-2.5 rounded-full border border-primary/50 bg-white" />
                  )}
                </button>
                {index < textSizeOptions.length - 1 && (
                  <span
                    data-strong={isTrackStrong(index, textSize)}
                    className={`h-0.5 flex-1 ${isTrackStrong(index, textSize) ? "bg-primary" : "bg-primary/25"}`}
                  />
                )}
              </div>
            ))}
          </div>
          <div className="mt-2 flex">
            {textSizeOptions.map((size, index) => {
              const key = textSizeLabels[size];
              return (
                <div key={size} className={`flex ${index < textSizeOptions.length - 1 ? "flex-1" : ""}`}>
                  <span className="flex w-7 shrink-0 justify-center">
                    {key && (
                      <span className="whitespace-nowrap text-foreground/70" style={{ fontSize: size, lineHeight: 1.2 }}>
                        {t(key)}
                      </span>
                    )}
                  </span>
                </div>
              );
            })}
          </div>
        </div>
      </SettingsCard>
      <SettingsCard title={t("featureShortcutsTitle")}>
        <div className="flex flex-col gap-3 text-sm">
          <div className="flex flex-wrap items-center justify-between gap-2">
            <span>{t("featureShortcutSend")}</span>
            <div className="flex gap-2">
              <CheckOption checked={sendShortcut === "enter"} label={t("shortcutEnter")} onClick={() => setSendShortcut("enter")} />
              <CheckOption
                checked={sendShortcut === "shift-enter"}
                label={t("shortcutShiftEnter")}
                onClick={() => setSendShortcut("shift-enter")}
              />
            </div>
          </div>
          <div className="flex flex-wrap items-center justify-between gap-2">
            <span>{t("featureShortcutNewLine")}</span>
            <div className="flex gap-2">
              <CheckOption
                checked={newlineShortcut === "enter"}
                label={t("shortcutEnter")}
                onClick={() => setSendShortcut("shift-enter")}
              />
              <CheckOption
                checked={newlineShortcut === "shift-enter"}
                label={t("shortcutShiftEnter")}
                onClick={() => setSendShortcut("enter")}
              />
            </div>
          </div>
          <div className="flex flex-wrap items-center justify-between gap-2">
            <span>{t("featureShortcutToggleWindow")}</span>
            <kbd className="rounded-lg border border-black/10 bg-background px-2.5 py-1 text-sm shadow-sm">
              {toggleWindowShortcut}
            </kbd>
          </div>
        </div>
      </SettingsCard>
    </div>
  );
}
