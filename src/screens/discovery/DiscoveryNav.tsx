import { BookOpen, FolderClosed, Sparkles, type LucideIcon } from "lucide-react";
import { useI18n } from "../../i18n";
import { useSnippetStore } from "../../store";
import type { DiscoverySection } from "../frame/screenProps";

interface DiscoveryNavProps {
  activeSection: DiscoverySection;
  onSectionChange: (section: DiscoverySection) => void;
}

export function DiscoveryNav({ activeSection, onSectionChange }: DiscoveryNavProps) {
  const { t } = useI18n();
  // Every snippet, archived and deleted ones included: the vault's whole content.
  const savedCount = useSnippetStore((state) => state.snippets.length);

  const buttons: { key: DiscoverySection; label: string; description: string; icon: LucideIcon }[] = [
    { key: "vault", label: t("vault"), description: t("vaultItemsSaved", { count: savedCount }), icon: FolderClosed },
    { key: "books", label: t("books"), description: t("booksPanelDescription"), icon: BookOpen },
  ];

  return (
    <nav aria-label={t("discovery")} className="w-64 shrink-0 border-r border-black/5 bg-surface/70 px-4 py-5 backdrop-blur-[4px]">
      <div className="mb-5 rounded-[24px] border border-primary/15 bg-primary/5 p-4 text-foreground shadow-sm">
        <span className="mb-2 flex h-9 w-9 items-center justify-center rounded-2xl bg-surface/80 text-primary">
          <Sparkles size={16} aria-hidden="true" />
        </span>
        <h1 className="text-sm font-semibold">{t("discovery")}</h1>
        <p className="mt-1 text-xs leading-5 text-foreground/60">{t("discoveryIntro")}</p>
      </div>
      <div className="space-y-2">
        {buttons.map(({ key, label, description, icon: Icon }) => {
          const active = key === activeSection;
          return (
            <button
              key={key}
              type="button"
              aria-current={active ? "page" : undefined}
              onClick={() => onSectionChange(key)}
              className={
                "flex w-full items-start gap-3 rounded-2xl border p-3 text-left transition-colors duration-150 " +
                (active
                  ? "border-primary/20 bg-primary/10 text-foreground shadow-sm"
                  : "border-transparent bg-transparent text-foreground/70 hover:border-black/5 hover:bg-black/5")
              }
            >
              <span
                className={
                  "mt-0.5 flex h-9 w-9 shrink-0 items-center justify-center rounded-xl bg-background/80 " +
                  (active ? "text-primary" : "text-foreground/60")
                }
              >
                <Icon size={16} aria-hidden="true" />
              </span>
              <span className="min-w-0">
                <span className="block text-sm font-medium">{label}</span>
                <span className="mt-1 block text-[11px] opacity-70">{description}</span>
              </span>
            </button>
          );
        })}
      </div>
    </nav>
  );
}
