/**
 * The colour emoji font as the family "Quillnest Emoji", which leads the page's font stack (see
 * src/styles.css): Tailwind base rules, one @font-face per weight, each for just the characters
 * that Unicode shows as emoji by default, with the joiner and the selectors that hold emoji
 * sequences together.
 *
 * A face per weight, because the web view keeps the fonts it falls back to for characters no
 * font of the stack has (Chinese, Japanese) under the stack's first font, whatever the weight of
 * the text. With one face for every weight, whichever weight first asked for a character gave
 * its font to all: after a bold title, the same characters in plain text came out bold. The web
 * view makes one font of faces that differ only in weight, so each face is sized a hundred
 * thousandth apart, too little to show.
 *
 * Only the weights the page sets text in get a face: each carries the whole range list, and the
 * stylesheet is part of the first screen. A weight the page starts to use needs its face here
 * (the test over the page's styles says so).
 */
const emojiPresentation = /\p{Emoji_Presentation}/u;
// Emoji sequences: the zero-width joiner, the keycap mark, the emoji selector, the tag characters.
const sequenceParts = ["U+200D", "U+20E3", "U+FE0F", "U+E0020-E007F"];
// Every emoji-by-default character lies in the first two planes.
const lastPlaneEnd = 0x1ffff;

// The body's weight, font-medium and font-semibold.
export const textWeights = [400, 500, 600];

const hex = (code) => code.toString(16).toUpperCase();

/** The emoji-by-default characters as unicode-range entries, in order. */
export function emojiRanges() {
  const ranges = [];
  let start = -1;
  for (let code = 0; code <= lastPlaneEnd + 1; code++) {
    const emoji = code <= lastPlaneEnd && emojiPresentation.test(String.fromCodePoint(code));
    if (emoji && start < 0) start = code;
    if (!emoji && start >= 0) {
      ranges.push(start === code - 1 ? `U+${hex(start)}` : `U+${hex(start)}-${hex(code - 1)}`);
      start = -1;
    }
  }
  return ranges;
}

/** A Tailwind plugin adding the faces to the base rules. */
export default function emojiFontFaces({ addBase }) {
  const unicodeRange = [...sequenceParts, ...emojiRanges()].join(", ");
  addBase(
    textWeights.map((weight, index) => ({
      "@font-face": {
        fontFamily: '"Quillnest Emoji"',
        src: 'local("Noto Color Emoji"), local("NotoColorEmoji")',
        fontWeight: String(weight),
        sizeAdjust: `${100 + index * 0.001}%`,
        unicodeRange,
      },
    })),
  );
}
