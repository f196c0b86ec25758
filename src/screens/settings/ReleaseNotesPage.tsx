import { useI18n, type TranslationKey } from "../../i18n";
import type { SettingsPageProps } from "./settingsPages";

interface ReleaseNote {
  version: string;
  highlights: readonly TranslationKey[];
}

/** The entries, newest first; the newest is the version the app reports. */
export function releaseNotes(appVersion: string): ReleaseNote[] {
  return [
    { version: appVersion, highlights: ["releaseNote020Item1", "releaseNote020Item2", "releaseNote020Item3"] },
    { version: "0.1.0", highlights: ["releaseNote010Item1", "releaseNote010Item2", "releaseNote010Item3"] },
  ];
}

export function ReleaseNotesPage({ appVersion }: Pick<SettingsPageProps, "appVersion">) {
  const { t } = useI18n();
  return (
    <div className="flex flex-col gap-4">
      <section className="flex flex-col gap-4 rounded-[28px] border border-black/5 bg-surface/80 p-6 shadow-sm">
        {releaseNotes(appVersion).map((entry) => (
          <article key={entry.version} className="rounded-2xl border border-black/5 bg-background/60 p-5">
            <h2 className="text-lg font-semibold">v{entry.version}</h2>
            <ul className="mt-3 flex flex-col gap-2">
              {entry.highlights.map((key) => (
                <li key={key} className="flex gap-3 text-sm leading-6 text-foreground/80">
                  <span className="mt-2.5 h-1.5 w-1.5 shrink-0 rounded-full bg-primary" aria-hidden="true" />
                  {t(key)}
                </li>
              ))}
            </ul>
          </article>
        ))}
      </section>
    </div>
  );
}
