import type { CSSProperties, ReactNode } from "react";

interface SettingsCardProps {
  title: string;
  description?: string;
  /** Style of the description, for the text-size card's live preview. */
  descriptionStyle?: CSSProperties;
  children: ReactNode;
}

export function SettingsCard({ title, description, descriptionStyle, children }: SettingsCardProps) {
  return (
    <section className="rounded-[28px] border border-black/5 bg-surface/80 p-6 shadow-sm">
      <div className="flex items-center gap-3">
        <span className="h-2.5 w-2.5 shrink-0 rounded-full bg-primary" aria-hidden="true" />
        <h2 className="text-[22px] font-semibold">{title}</h2>
      </div>
      {description !== undefined && (
        <p className="mt-2 max-w-2xl text-base leading-7 text-foreground/70" style={descriptionStyle}>
          {description}
        </p>
      )}
      <div className="mt-5">{children}</div>
    </section>
  );
}
