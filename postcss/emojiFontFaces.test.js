import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import postcss from "postcss";
import tailwindcss from "tailwindcss";
import { describe, expect, it } from "vitest";
import config from "../tailwind.config.js";
import { emojiRanges } from "./emojiFontFaces.js";

const covered = (code) =>
  emojiRanges().some((range) => {
    const [first, last = first] = range.slice(2).split("-").map((part) => parseInt(part, 16));
    return first <= code && code <= last;
  });

describe("emojiRanges", () => {
  it.each([
    ["1F600", true], // 😀, drawn in black and white by the text font otherwise
    ["1F431", true], // 🐱
    ["1F1EF", true], // a flag's regional indicator
    ["231A", true], // ⌚, emoji by default in the first plane
    ["31", false], // digits, # and © are text unless a selector asks for an emoji
    ["23", false],
    ["A9", false],
    ["2764", false], // ❤ is text by default; ❤️ carries the selector
    ["263A", false], // ☺
  ])("U+%s covered: %s", (code, expected) => {
    expect(covered(parseInt(code, 16))).toBe(expected);
  });
});

describe("emoji faces", () => {
  it("has a face, sized apart from the others, for every weight the page's styles set text in", async () => {
    const { css } = await postcss([tailwindcss(config)]).process(
      readFileSync(fileURLToPath(import.meta.resolve("../src/styles.css")), "utf8"),
      { from: undefined },
    );
    const faces = new Map();
    const used = new Set([400]); // the body's own weight
    postcss.parse(css).walkDecls("font-weight", (decl) => {
      if (decl.parent.type === "atrule") {
        faces.set(Number(decl.value), decl.parent.nodes.find((node) => node.prop === "size-adjust").value);
        return;
      }
      // bolder is the base rules' for b and strong, which the page does not write; inherit adds none.
      if (["inherit", "bolder"].includes(decl.value)) return;
      used.add({ normal: 400, bold: 700 }[decl.value] ?? Number(decl.value));
    });
    for (const weight of used) expect(faces.has(weight), `a face of weight ${weight}`).toBe(true);
    expect(new Set(faces.values()).size).toBe(faces.size);
  });
});
