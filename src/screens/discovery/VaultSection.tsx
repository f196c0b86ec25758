import { Compass, FolderTree, Layers, NotebookTabs, Sparkles, type LucideIcon } from "lucide-react";
import { useI18n, type TranslationKey } from "../../i18n";
import { useSnippetStore } from "../../store";
import { isActiveSnippet } from "../snippets/snippetSelection";
import { DiscoveryBanner } from "./DiscoveryBanner";
import { DiscoveryCard } from "./DiscoveryCard";

const recommendations: TranslationKey[] = ["recommendationOne", "recommendationTwo", "recommendationThree"];

export function VaultSection() {
  const { t } = useI18n();
  // Only active snippets here, unlike the navigation's count of everything saved.
  const snippetCount = useSnippetStore((state) => state.snippets.filter(isActiveSnippet).length);
  const folderCount = useSnippetStore((state) => state.folders.length);
  const tagCount = useSnippetStore((state) => state.tags.length);
  const counts: { label: string; count: number; icon: LucideIcon }[] = [
    { label: t("statSnippets"), count: snippetCount, icon: NotebookTabs },
    { label: t("statFolders"), count: folderCount, icon: FolderTree },
    { label: t("statTags"), count: tagCount, icon: Layers },
  ];

  return (
    <>
      <DiscoveryBanner icon={Compass} title={t("vault")} text={t("vaultIntro")} decorated />
      <div className="grid gap-4 md:grid-cols-3">
        {counts.map(({ label, count, icon: Icon }) => (
          <DiscoveryCard key={label}>
            <span className="flex h-10 w-10 items-center justify-center rounded-2xl bg-primary/10 text-primary">
              <Icon size={16} aria-hidden="true" />
            </span>
            <p className="mt-4 text-2xl font-semibold">{count}</p>
            <p className="mt-1 text-xs text-foreground/60">{label}</p>
          </DiscoveryCard>
        ))}
      </div>
      <div className="grid gap-4 lg:grid-cols-[1.2fr_0.8fr]">
        <DiscoveryCard>
          <h3 className="flex items-center gap-2 text-sm font-semibold">
            <Sparkles size={16} aria-hidden="true" className="text-primary" />
            {t("recommendationTitle")}
          </h3>
          <ul className="mt-4 space-y-3">
            {recommendations.map((key) => (
              <li key={key} className="rounded-2xl bg-background/80 px-4 py-3 text-sm">
                {t(key)}
              </li>
            ))}
          </ul>
        </DiscoveryCard>
        <DiscoveryCard>
          <h3 className="text-sm font-semibold">{t("roadmapTitle")}</h3>
          <p className="mt-3 text-sm leading-6 text-foreground/70">{t("roadmapDescription")}</p>
        </DiscoveryCard>
      </div>
    </>
  );
}
