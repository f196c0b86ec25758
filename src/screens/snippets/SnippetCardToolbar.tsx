import { Archive, ClipboardCopy, Ellipsis, Pencil, Pin, SquareCheckBig, Star, Trash2, type LucideIcon } from "lucide-react";
import type { UiSnippet } from "../../bridge";
import { useI18n } from "../../i18n";
import { useSnippetStore, type SnippetFlag } from "../../store";
import { SnippetMenuItem } from "./SnippetMenuItem";
import { useMenuPlacement } from "./useMenuPlacement";

// The card sets and clears these three; nothing on this screen touches isDone.
type ToggleFlag = Exclude<SnippetFlag, "isDone">;

const toggles: { flag: ToggleFlag; icon: LucideIcon }[] = [
  { flag: "isPinned", icon: Pin },
  { flag: "isFavorite", icon: Star },
  { flag: "isTodo", icon: SquareCheckBig },
];

/** The snippet as a fenced Markdown code block, without a final line feed. */
export function toMarkdownBlock(content: string): string {
  return ["```text", content, "```"].join("\n");
}

function buttonClass(set: boolean): string {
  return (
    "flex h-8 w-8 items-center justify-center rounded-full border " +
    (set ? "border-primary bg-primary/10 text-primary" : "border-black/10 bg-surface text-foreground/60 hover:border-primary/40")
  );
}

interface SnippetCardToolbarProps {
  snippet: UiSnippet;
  menuOpen: boolean;
  onMenuToggle: () => void;
  onMenuClose: () => void;
  onEdit: () => void;
}

/** The card's hover toolbar: three flag toggles and the menu of the other actions. */
export function SnippetCardToolbar({ snippet, menuOpen, onMenuToggle, onMenuClose, onEdit }: SnippetCardToolbarProps) {
  const { t } = useI18n();
  // Actions never change, so they are taken from the store when needed instead of subscribed to.
  const { toggleFlag, archiveSnippet, deleteSnippet } = useSnippetStore.getState();
  const menu = useMenuPlacement<HTMLDivElement>(menuOpen);

  // An item closes the menu only after its write has succeeded; a failure leaves the menu open.
  const thenClose = (work: () => Promise<void>) => async () => {
    await work();
    onMenuClose();
  };

  return (
    <div className="absolute right-3 top-3 z-10 flex gap-1 opacity-0 transition-opacity duration-150 group-hover:opacity-100">
      {toggles.map(({ flag, icon: Icon }) => (
        <button
          key={flag}
          type="button"
          data-flag={flag}
          aria-pressed={snippet[flag]}
          onClick={() => void toggleFlag(snippet.id, flag)}
          className={buttonClass(snippet[flag])}
        >
          <Icon size={12} aria-hidden="true" />
        </button>
      ))}
      <div className="relative">
        <button type="button" aria-expanded={menuOpen} onClick={onMenuToggle} className={buttonClass(false)}>
          <Ellipsis size={12} aria-hidden="true" />
        </button>
        {menuOpen && (
          <div
            ref={menu}
            role="menu"
            className="absolute right-0 top-full mt-2 w-40 overflow-hidden rounded-2xl border border-black/5 bg-surface text-[11px] shadow-lg data-[upward]:bottom-full data-[upward]:top-auto data-[upward]:mb-2 data-[upward]:mt-0"
          >
            <SnippetMenuItem icon={Pencil} label={t("snippetEdit")} onClick={onEdit} />
            <SnippetMenuItem
              icon={ClipboardCopy}
              label={t("snippetCopy")}
              onClick={thenClose(() => navigator.clipboard.writeText(snippet.content))}
            />
            <SnippetMenuItem
              icon={ClipboardCopy}
              label={t("snippetCopyMarkdown")}
              onClick={thenClose(() => navigator.clipboard.writeText(toMarkdownBlock(snippet.content)))}
            />
            <SnippetMenuItem icon={Archive} label={t("snippetArchive")} onClick={thenClose(() => archiveSnippet(snippet.id))} />
            <SnippetMenuItem
              icon={Trash2}
              label={t("snippetDelete")}
              danger
              onClick={thenClose(() => deleteSnippet(snippet.id))}
            />
          </div>
        )}
      </div>
    </div>
  );
}
