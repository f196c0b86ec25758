// A card's text and tag chips as markup for the web view's own parser. Thousands of cards each
// with a few chips made as React elements cost more memory than the rest of the card: a fiber, a
// props object and a script wrapper per chip. Parsed from one text, the chips are plain elements
// that share their attribute storage, and the card keeps one element of React's for all of them.

/** One chip's classes; the row around the chips sets their text size once. */
export const chipClass = "rounded-full bg-primary/10 px-2.5 py-1 text-primary";

// What markup cannot hold as it is. A carriage return is written as a reference, as the parser
// would otherwise turn it (with a line feed after it) into a line feed.
const special = /[&<>"\r]/g;
const references: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "\r": "&#13;" };
const escaped = (text: string) => text.replace(special, (c) => references[c]);

/**
 * The chips of `tags`, one `<span>` each with the text `#name`, in order, as markup. Null when a
 * name holds a NUL character, which no markup carries: such a card makes its chips as elements.
 */
export function tagChipsHtml(tags: readonly string[]): string | null {
  let html = "";
  for (const name of tags) {
    if (name.includes("\0")) return null;
    html += `<span class="${chipClass}">#${escaped(name)}</span>`;
  }
  return html;
}

/**
 * A card's text and chips as markup: a `<p>` of class `textClass` with the text exactly, then,
 * when there are tags, a `<div>` of class `rowClass` with the chips of `tagChipsHtml`. Null when
 * the text or a name holds a NUL character, which no markup carries.
 */
export function cardMarkup(text: string, tags: readonly string[], textClass: string, rowClass: string): string | null {
  if (text.includes("\0")) return null;
  const chips = tagChipsHtml(tags);
  if (chips === null) return null;
  const paragraph = `<p class="${textClass}">${escaped(text)}</p>`;
  return chips === "" ? paragraph : `${paragraph}<div class="${rowClass}">${chips}</div>`;
}
