import type { LucideIcon } from "lucide-react";

interface ArchiveEmptyStateProps {
  icon: LucideIcon;
  title: string;
  description?: string;
}

export function ArchiveEmptyState({ icon: Icon, title, description }: ArchiveEmptyStateProps) {
  return (
    <div className="rounded-[24px] border border-dashed border-black/10 bg-surface/70 px-6 py-12 text-center shadow-sm">
      <span className="mx-auto flex h-14 w-14 items-center justify-center rounded-2xl bg-background/80 text-foreground/50">
        <Icon size={24} aria-hidden="true" />
      </span>
      <h2 className="mt-4 text-base font-medium">{title}</h2>
      {description !== undefined && (
        <p className="mx-auto mt-2 max-w-md text-sm leading-6 text-foreground/60">{description}</p>
      )}
    </div>
  );
}
