import { BookOpenText } from "lucide-react";
import { useI18n, type TranslationKey } from "../../i18n";
import { DiscoveryBanner } from "./DiscoveryBanner";
import { DiscoveryCard } from "./DiscoveryCard";

export function BooksSection() {
  const { t } = useI18n();
  const cards: [TranslationKey, TranslationKey][] = [
    ["pendingBookshelfTitle", "pendingBookshelfDescription"],
    ["highlightSyncTitle", "highlightSyncDescription"],
  ];
  return (
    <>
      <DiscoveryBanner icon={BookOpenText} title={t("books")} text={t("booksSectionIntro")} />
      <div className="grid gap-4 md:grid-cols-2">
        {cards.map(([title, text]) => (
          <DiscoveryCard key={title}>
            <h3 className="text-base font-semibold">{t(title)}</h3>
            <p className="mt-2 text-sm leading-6 text-foreground/70">{t(text)}</p>
          </DiscoveryCard>
        ))}
      </div>
    </>
  );
}
