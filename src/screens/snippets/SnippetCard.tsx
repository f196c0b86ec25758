import { memo } from "react";
import type { UiSnippet } from "../../bridge";
import { useCardState } from "../../lists";
import { useSnippetStore } from "../../store";
import { SnippetCardToolbar } from "./SnippetCardToolbar";
import { SnippetEditor } from "./SnippetEditor";

// Whole class strings made once: thousands of cards then share them instead of each joining its own.
// Cards are spaced by their own margin: a rule that reaches a card through its siblings (as
// space-y does) makes the web view restyle every following card whenever one is added or moved.
const cardBase =
  "group mb-3 rounded-[24px] border border-black/5 bg-surface/90 p-4 text-xs shadow-sm hover:border-primary/30 ";
// Positioned only once its toolbar is built: a positioned card is a layer of its own to the web
// view, and thousands of them make every frame of the list several times slower.
const cardClassWithToolbar = cardBase + "relative";
// Above the following cards (and their transparent toolbars) while the menu overlaps them.
const cardClassMenuOpen = cardClassWithToolbar + " z-20";
// The text keeps clear of the hover toolbar: four 32-pixel buttons 4 apart, 12 pixels from the
// card's edge, reach 152 pixels in; the card's 16-pixel padding plus 144 leaves 8 between them.
const textClass =
  "whitespace-pre-wrap break-words pr-[144px] text-[length:var(--note-text-size)] leading-relaxed text-foreground/85";

// The chips' row sets their text size once, and they are plain flex items rather than list items:
// in the web view a card's chips cost more to build than the rest of it, and list items, and each
// element of its own font size, are a large part of that.
const chipRowClass = "mt-3 flex flex-wrap gap-2 text-[10px]";
const chipClass = "rounded-full bg-primary/10 px-2.5 py-1 text-primary";

/** The toolbar is built when the pointer first comes over the card; its menu can then be open. */
type ToolbarState = "unbuilt" | "built" | "menuOpen";

interface CardState {
  toolbar: ToolbarState;
  editing: boolean;
  editText: string;
}

// Memoised: a list of thousands re-renders on every search keystroke, but a card only needs to
// when its own record changes (records are replaced, never changed in place). The note text size
// comes from the list as a CSS variable, so cards share their styles and need no settings.
export const SnippetCard = memo(function SnippetCard({ snippet }: { snippet: UiSnippet }) {
  // The toolbar is transparent until the pointer first comes over the card, so it is built only then:
  // a list of thousands of cards renders several times faster without thousands of hidden toolbars.
  // Its menu can only be open once it is built, so one state holds both. The list keeps it too,
  // so that a card made again elsewhere in the list carries on.
  const [state, setState] = useCardState<CardState>(snippet.id, () => ({
    toolbar: "unbuilt",
    editing: false,
    editText: snippet.content,
  }));
  const { toolbar, editing, editText } = state;
  const change = (patch: (state: CardState) => Partial<CardState>) =>
    setState((state) => {
      const next = { ...state, ...patch(state) };
      const same = next.toolbar === state.toolbar && next.editing === state.editing && next.editText === state.editText;
      return same ? state : next;
    });
  const setEditing = (editing: boolean) => change(() => ({ editing }));
  const setEditText = (editText: string) => change(() => ({ editText }));
  const setToolbar = (next: (toolbar: ToolbarState) => ToolbarState) =>
    change((state) => ({ toolbar: next(state.toolbar) }));
  const menuOpen = toolbar === "menuOpen";
  const setMenuOpen = (open: boolean) => setToolbar(() => (open ? "menuOpen" : "built"));

  // A failed save rejects out of here, so the editor stays open with the text as typed.
  const save = async () => {
    const content = editText.trim();
    if (content === "") return;
    await useSnippetStore.getState().updateSnippet({ ...snippet, content });
    setEditing(false);
  };
  const cancel = () => change(() => ({ editing: false, editText: snippet.content }));

  return (
    <li
      onMouseEnter={() => setToolbar((state) => (state === "unbuilt" ? "built" : state))}
      className={menuOpen ? cardClassMenuOpen : toolbar === "built" ? cardClassWithToolbar : cardBase}
    >
      {toolbar !== "unbuilt" && (
        <SnippetCardToolbar
          snippet={snippet}
          menuOpen={menuOpen}
          onMenuToggle={() => setToolbar((state) => (state === "menuOpen" ? "built" : "menuOpen"))}
          onMenuClose={() => setMenuOpen(false)}
          onEdit={() => change(() => ({ editing: true, toolbar: "built" }))}
        />
      )}

      {editing ? (
        <SnippetEditor text={editText} onChange={setEditText} onCancel={cancel} onSave={() => void save()} />
      ) : (
        <p className={textClass}>
          {snippet.content}
        </p>
      )}

      {snippet.tags.length > 0 && (
        <div className={chipRowClass}>
          {/* Stored tags text is split as it is, so a name may come twice: key by place. One string
              child becomes the chip's text directly, with no separate text nodes to build. */}
          {snippet.tags.map((name, index) => (
            <span key={index} className={chipClass}>
              {`#${name}`}
            </span>
          ))}
        </div>
      )}
    </li>
  );
});
