import { RotateCcw, Trash2, type LucideIcon } from "lucide-react";
import { useI18n, type TranslationKey } from "../../i18n";
import { useCardReset } from "../../lists";
import type { SnippetActions } from "../../store";
import { SnippetMenuItem } from "../snippets/SnippetMenuItem";
import { useMenuPlacement } from "../snippets/useMenuPlacement";
import type { ArchiveTab } from "./archiveSelection";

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

interface ArchiveCardMenuProps {
  /** The snippet of the card whose menu this is. */
  id: string;
  tab: ArchiveTab;
  onAction: (action: ArchiveAction) => void;
  /** Closes the menu when another card's menu opens (see `CardStates.resetOthers`). */
  onClose: () => void;
}

/** The open menu of an archive card: the two ways out of the tab's state. */
export function ArchiveCardMenu({ id, tab, onAction, onClose }: ArchiveCardMenuProps) {
  const { t } = useI18n();
  useCardReset(id, onClose);
  const menu = useMenuPlacement<HTMLDivElement>(true);
  return (
    // The first row is exactly the button's 32 pixels high, so 16 + 32 + 8 from the top puts
    // the menu 8 pixels under the button, its right edge on the button's; turned upwards, its
    // bottom is 8 pixels above the button's top, 16 - 8 under the card's.
    <div
      ref={menu}
      role="menu"
      className="absolute right-5 top-14 z-30 w-40 overflow-hidden rounded-2xl border border-black/5 bg-surface text-[11px] shadow-lg data-[upward]:bottom-[calc(100%-8px)] data-[upward]:top-auto"
    >
      {menus[tab].map((item, index) => (
        <SnippetMenuItem
          key={item.action}
          icon={item.icon}
          label={t(item.label)}
          danger={index === 1}
          onClick={() => onAction(item.action)}
        />
      ))}
    </div>
  );
}
