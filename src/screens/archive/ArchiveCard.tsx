import { RotateCcw, Trash2, type LucideIcon } from "lucide-react";
import { memo } from "react";
import { useI18n, type TranslationKey } from "../../i18n";
import type { SnippetActions } from "../../store";
import { SnippetMenuItem } from "../snippets/SnippetMenuItem";
import type { UiSnippet } from "../../bridge";
import type { ArchiveTab } from "./archiveSelection";
import { MoreIcon } from "./MoreIcon";

export type ArchiveAction = keyof Pick<
  SnippetActions,
  "unarchiveSnippet" | "deleteSnippet" | "restoreSnippet" | "permanentlyDeleteSnippet"
>;

// The two ways out of each state, in menu order; the second is drawn as the dangerous one.
const menus: Record<ArchiveTab, { icon: LucideIcon; label: TranslationKey; action: ArchiveAction }[]> = {
  archive: [
    { icon: RotateCcw, label: "archiveCancel", action: "unarchiveSnippet" },
    { icon: Trash2, label: "snippetDelete", action: "deleteSnippet" },
  ],
  recycle: [
    { icon: RotateCcw, label: "archiveRestore", action: "restoreSnippet" },
    { icon: Trash2, label: "archiveDeletePermanently", action: "permanentlyDeleteSnippet" },
  ],
};

// Spaced by its own margin: a sibling selector makes the web view restyle every following card.
// A card is positioned only while its menu is open: a positioned card is a layer of its own, and
// thousands of them make every frame of a long list much slower.
const cardClass = "mb-4 rounded-[24px] border border-black/5 bg-surface/90 px-5 py-4 shadow-sm ";
// Above the following cards while its menu overlaps them.
const cardClassMenuOpen = cardClass + "relative z-20";

interface ArchiveCardProps {
  snippet: UiSnippet;
  /** The time shown: when it was archived or deleted. */
  time: number;
  tab: ArchiveTab;
  menuOpen: boolean;
  onToggleMenu: (id: string) => void;
  onAction: (id: string, action: ArchiveAction) => void;
}

// Memoised: the lists hold thousands of cards, and a card changes only with its own record.
export const ArchiveCard = memo(function ArchiveCard({ snippet, time, tab, menuOpen, onToggleMenu, onAction }: ArchiveCardProps) {
  const { t, formatDate } = useI18n();
  return (
    <li className={menuOpen ? cardClassMenuOpen : cardClass}>
      <div className="flex items-center justify-between gap-4">
        <span className="text-xs text-foreground/50">{formatDate(time)}</span>
        <button
          type="button"
          aria-expanded={menuOpen}
          aria-label={t("moreActions")}
          onClick={() => onToggleMenu(snippet.id)}
          className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full text-foreground/60 hover:bg-black/5"
        >
          <MoreIcon />
        </button>
      </div>
      {menuOpen && (
        // The first row is exactly the button's 32 pixels high, so 16 + 32 + 8 from the top puts
        // the menu 8 pixels under the button, its right edge on the button's.
        <div
          role="menu"
          className="absolute right-5 top-14 z-30 w-40 overflow-hidden rounded-2xl border border-black/5 bg-surface text-[11px] shadow-lg"
        >
          {menus[tab].map((item, index) => (
            <SnippetMenuItem
              key={item.action}
              icon={item.icon}
              label={t(item.label)}
              danger={index === 1}
              onClick={() => onAction(snippet.id, item.action)}
            />
          ))}
        </div>
      )}
      <p className="mt-3 whitespace-pre-wrap break-words text-[length:var(--note-text-size)] leading-7 text-foreground/85">
        {snippet.content}
      </p>
      {snippet.tags.length > 0 && (
        <ul className="mt-4 flex flex-wrap gap-2">
          {snippet.tags.map((name, index) => (
            <li key={index} className="rounded-full bg-[#ecfdf5] px-2.5 py-1 text-[11px] text-[#047857]">
              {`#${name}`}
            </li>
          ))}
        </ul>
      )}
    </li>
  );
});
