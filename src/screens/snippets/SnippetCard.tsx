import type { MouseEvent, ReactElement } from "react";
import { flushSync } from "react-dom";
import type { UiSnippet } from "../../bridge";
import { updateCardState, type CardStates } from "../../lists";
import { useSnippetStore } from "../../store";
import { SnippetCardToolbar } from "./SnippetCardToolbar";
import { SnippetEditor } from "./SnippetEditor";
import { cardMarkup, chipClass, tagChipsHtml } from "./tagChips";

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

/** The toolbar is built when the pointer first comes over the card; its menu can then be open. */
type ToolbarState = "unbuilt" | "built" | "menuOpen";

interface CardState {
  toolbar: ToolbarState;
  editing: boolean;
  /** The editor's text; null while it is the note's own. */
  editText: string | null;
}
type SetCardState = (update: (state: CardState) => CardState) => void;

// Every card starts from this state; its list keeps none for a card until the card changes it.
const firstState: CardState = { toolbar: "unbuilt", editing: false, editText: null };

/** The state with `patch` applied; the state itself when that changes nothing. */
function patched(state: CardState, patch: Partial<CardState>): CardState {
  const next = { ...state, ...patch };
  const same = next.toolbar === state.toolbar && next.editing === state.editing && next.editText === state.editText;
  return same ? state : next;
}
const built = (state: CardState) => patched(state, { toolbar: state.toolbar === "unbuilt" ? "built" : state.toolbar });

/**
 * The toolbar and the editor of a card that has them, with their handlers. Made only for such a
 * card: what a card's render makes and its output keeps lives as long as the card, and a list of
 * thousands of cards in their first state needs none of it.
 */
function cardParts(snippet: UiSnippet, state: CardState, setState: SetCardState) {
  const change = (patch: Partial<CardState>) => setState((state) => patched(state, patch));
  const editText = state.editText ?? snippet.content;
  // A failed save rejects out of here, so the editor stays open with the text as typed. The editor
  // closes with the store's update, in one render and commit, before the next frame: left to
  // React's scheduler, the close often came a frame later than the new text, and the saved note
  // showed that much later; closed after it, the cards were drawn and committed twice.
  const save = async () => {
    const content = editText.trim();
    if (content === "") return;
    await useSnippetStore.getState().updateSnippet({ ...snippet, content }, () => flushSync(() => change({ editing: false })));
  };
  const menuOpen = state.toolbar === "menuOpen";
  return {
    toolbar: state.toolbar !== "unbuilt" && (
      <SnippetCardToolbar
        snippet={snippet}
        menuOpen={menuOpen}
        onMenuToggle={() => change({ toolbar: menuOpen ? "built" : "menuOpen" })}
        onMenuClose={() => change({ toolbar: "built" })}
        onEdit={() => change({ editing: true, toolbar: "built" })}
      />
    ),
    editor: state.editing && (
      <SnippetEditor
        text={editText}
        onChange={(editText) => change({ editText })}
        onCancel={() => change({ editing: false, editText: null })}
        onSave={() => void save()}
      />
    ),
  };
}

/** The chips' row of a card that makes them as elements: a tag name holds a NUL (see `tagChipsHtml`). */
function chipElements(tags: readonly string[]) {
  return (
    <div className={chipRowClass}>
      {/* Stored tags text is split as it is, so a name may come twice: key by place. */}
      {tags.map((name, index) => (
        <span key={index} className={chipClass}>
          {`#${name}`}
        </span>
      ))}
    </div>
  );
}

function chipRow(tags: readonly string[]) {
  if (tags.length === 0) return null;
  const chips = tagChipsHtml(tags);
  return chips === null ? chipElements(tags) : <div className={chipRowClass} dangerouslySetInnerHTML={{ __html: chips }} />;
}

// The toolbar is transparent until the pointer first comes over the card, so it is built only then:
// a list of thousands of cards renders several times faster without thousands of hidden toolbars.
// Its menu can only be open once it is built, so one state holds both. Built on the pointer's
// over, not React's enter: a pin makes its card afresh, and React makes no enter for the card that
// then slides under the pointer, as the pointer came from an element no longer in the page.
const enterCard = (event: MouseEvent<HTMLElement>) =>
  updateCardState<CardState>(event.currentTarget, (state) => built(state ?? firstState));

const markupOf = (snippet: UiSnippet) => cardMarkup(snippet.content, snippet.tags, textClass, chipRowClass);
/** Whether `cardMarkup` gives the card markup: no NUL in its text or tags. */
const hasMarkup = (snippet: UiSnippet) =>
  !snippet.content.includes("\0") && !snippet.tags.some((name) => name.includes("\0"));

/**
 * A card's markup for React, made each time it is read rather than kept: the card keeps its
 * record anyway, and the hundreds of characters of its markup kept beside it cost 5 MiB at
 * 10 000 notes. React reads it as it makes the card, and again only to compare it with the
 * markup of a card it replaces. For a record that has markup (see `cardMarkup`).
 */
class CardMarkup {
  constructor(private readonly snippet: UiSnippet) {}

  get __html(): string {
    return markupOf(this.snippet)!;
  }
}

// One element per record for a card in its first state, made once: a chunk drawn again passes over
// its unchanged cards at once, and a search keystroke that lists them again makes nothing.
const firstCards = new WeakMap<UiSnippet, ReactElement>();

/**
 * A card in its first state, as plain elements with one handler shared by every card: no
 * component, state or closure of its own, as thousands of them each carrying those cost more
 * memory than their elements. Its text and chips are one markup text for the web view's parser
 * (see `cardMarkup`), the same elements a card with a toolbar makes.
 */
function firstCard(snippet: UiSnippet): ReactElement {
  let card = firstCards.get(snippet);
  if (!card) {
    card = hasMarkup(snippet) ? (
      <li key={snippet.id} onMouseOver={enterCard} className={cardBase} dangerouslySetInnerHTML={new CardMarkup(snippet)} />
    ) : (
      <li key={snippet.id} onMouseOver={enterCard} className={cardBase}>
        <p className={textClass}>{snippet.content}</p>
        {chipRow(snippet.tags)}
      </li>
    );
    firstCards.set(snippet, card);
  }
  return card;
}

/**
 * The card of `snippet`: in its first state shared as above, otherwise drawn from the state its
 * list keeps for it, so that a card made again elsewhere in the list (a pin moves it to another
 * chunk) carries on. Either way the same `li`, so the element under the pointer stays as its
 * toolbar is built.
 */
export function snippetCard(snippet: UiSnippet, states: CardStates): ReactElement {
  const state = states.get(snippet.id) as CardState | undefined;
  if (state === undefined || (state.toolbar === "unbuilt" && !state.editing)) return firstCard(snippet);
  const setState: SetCardState = (update) =>
    states.update(snippet.id, (state) => update((state as CardState | undefined) ?? firstState));
  const { toolbar, editor } = cardParts(snippet, state, setState);
  return (
    <li
      key={snippet.id}
      onMouseOver={state.toolbar === "unbuilt" ? enterCard : undefined}
      className={state.toolbar === "menuOpen" ? cardClassMenuOpen : state.toolbar === "built" ? cardClassWithToolbar : cardBase}
    >
      {toolbar}
      {editor || <p className={textClass}>{snippet.content}</p>}
      {chipRow(snippet.tags)}
    </li>
  );
}
