import { memo } from "react";
import type { UiSnippet } from "../../bridge";
import { useI18n } from "../../i18n";
import { useCardState, useCardStates } from "../../lists";
import { ArchiveCardMenu, type ArchiveAction } from "./ArchiveCardMenu";
import type { ArchiveTab } from "./archiveSelection";
import { MoreIcon } from "./MoreIcon";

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
  /** Runs the action on the snippet; the menu closes once it has resolved. */
  onAction: (id: string, action: ArchiveAction) => Promise<void>;
}

// Memoised: the lists hold thousands of cards, and a card changes only with its own record.
export const ArchiveCard = memo(function ArchiveCard({ snippet, time, tab, onAction }: ArchiveCardProps) {
  const { t, formatDate } = useI18n();
  const { id } = snippet;
  // The list keeps the card's menu: it stays open across a change of tab and shows again with its card.
  const cards = useCardStates();
  const [menuOpen, setMenuOpen] = useCardState(id, () => false);
  const toggleMenu = () => {
    // One open menu in the list: opening one closes any other, shown or not.
    if (!menuOpen) cards?.resetOthers(id);
    setMenuOpen(() => !menuOpen);
  };
  // A rejection leaves the menu open and shows nothing; it is left to the page's uncaught handler.
  const runAction = (action: ArchiveAction) => void onAction(id, action).then(() => cards?.reset(id));
  return (
    <li className={menuOpen ? cardClassMenuOpen : cardClass}>
      <div className="flex items-center justify-between gap-4">
        <span className="text-xs text-foreground/50">{formatDate(time)}</span>
        <button
          type="button"
          aria-expanded={menuOpen}
          aria-label={t("moreActions")}
          onClick={toggleMenu}
          className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full text-foreground/60 hover:bg-black/5"
        >
          <MoreIcon />
        </button>
      </div>
      {menuOpen && <ArchiveCardMenu id={id} tab={tab} onAction={runAction} onClose={() => setMenuOpen(() => false)} />}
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
