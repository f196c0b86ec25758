import type { LucideIcon } from "lucide-react";

interface DiscoveryBannerProps {
  icon: LucideIcon;
  title: string;
  text: string;
  /** The vault's banner is rounder and carries a blurred circle in its corner. */
  decorated?: boolean;
}

export function DiscoveryBanner({ icon: Icon, title, text, decorated }: DiscoveryBannerProps) {
  return (
    <section
      className={
        "relative overflow-hidden border border-primary/15 bg-gradient-to-br from-primary/10 via-surface to-background p-6 shadow-sm " +
        (decorated ? "rounded-[30px]" : "rounded-[28px]")
      }
    >
      {decorated && (
        <span aria-hidden="true" className="absolute -right-10 -top-10 h-40 w-40 rounded-full bg-primary/20 blur-[64px]" />
      )}
      <div className="relative">
        <span className="flex h-11 w-11 items-center justify-center rounded-2xl bg-surface/80 text-primary">
          <Icon size={20} aria-hidden="true" />
        </span>
        <h2 className="mt-4 text-2xl font-semibold text-foreground">{title}</h2>
        <p className="mt-2 max-w-2xl text-sm leading-6 text-foreground/70">{text}</p>
      </div>
    </section>
  );
}
