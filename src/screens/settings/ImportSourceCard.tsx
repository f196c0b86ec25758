interface ImportSourceCardProps {
  title: string;
  logoSrc: string;
  accentClassName: string;
  logoClassName?: string;
  actionLabel: string;
}

export function ImportSourceCard({ title, logoSrc, accentClassName, logoClassName, actionLabel }: ImportSourceCardProps) {
  return (
    <div className="flex items-center gap-4 rounded-3xl border border-black/5 bg-background p-4 shadow-sm">
      <div className={`flex h-12 w-12 shrink-0 items-center justify-center rounded-2xl border p-2 ${accentClassName}`}>
        <img src={logoSrc} alt={`${title} logo`} className={`h-full w-full object-contain ${logoClassName ?? ""}`} />
      </div>
      <p className="min-w-0 flex-1 truncate text-xl font-semibold">{title}</p>
      <span className="shrink-0 rounded-xl border border-black/[0.08] bg-surface px-3 py-1 text-sm text-foreground/70">
        {actionLabel}
      </span>
    </div>
  );
}
