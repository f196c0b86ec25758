import { ChevronRight } from "lucide-react";
import type { SettingsSection } from "./settingsSections";

/** One section of the root page: its title above a card of rows, a thin line between rows. */
export function SettingsSectionCard({ section }: { section: SettingsSection }) {
  return (
    <section aria-label={section.title}>
      <h2 className="mb-2 px-1 text-sm text-foreground/60">{section.title}</h2>
      <div className="divide-y divide-black/5 overflow-hidden rounded-[28px] border border-black/5 bg-surface shadow-sm">
        {section.rows.map((row) => {
          const Icon = row.icon;
          const content = (
            <>
              <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-xl bg-primary/10 text-primary">
                <Icon size={16} aria-hidden="true" />
              </span>
              <span className="min-w-0 flex-1 text-left text-[15px]">{row.label}</span>
              {"trailing" in row ? (
                row.trailing
              ) : (
                <ChevronRight size={16} aria-hidden="true" className="shrink-0 text-foreground/40" />
              )}
            </>
          );
          const layout = "flex w-full items-center gap-3 px-4 py-3";
          return "onClick" in row ? (
            <button key={row.id} type="button" data-row={row.id} onClick={row.onClick} className={layout + " hover:bg-black/5"}>
              {content}
            </button>
          ) : (
            <div key={row.id} data-row={row.id} className={layout}>
              {content}
            </div>
          );
        })}
      </div>
    </section>
  );
}
