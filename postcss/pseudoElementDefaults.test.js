import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import postcss from "postcss";
import tailwindcss from "tailwindcss";
import { describe, expect, it } from "vitest";
import config from "../tailwind.config.js";
import pseudoElementDefaults from "./pseudoElementDefaults.js";

const rewrite = (css) => postcss([pseudoElementDefaults()]).process(css, { from: undefined }).css;
const selectorsOf = (css) => {
  const found = [];
  postcss.parse(css).walkRules((rule) => found.push(rule.selectors.map((s) => s.trim())));
  return found;
};

describe("pseudo-element defaults", () => {
  it("leaves no rule in the page's stylesheet that matches every element's ::before or ::after", async () => {
    const { css } = await postcss([tailwindcss(config), pseudoElementDefaults()]).process(
      readFileSync(fileURLToPath(import.meta.resolve("../src/styles.css")), "utf8"),
      { from: undefined },
    );
    const every = selectorsOf(css).flat().filter((s) => /^\*?::?(before|after)$/.test(s));
    expect(every).toEqual([]);
    expect(selectorsOf(css)).toContainEqual(["*"]);
  });

  it.each([
    {
      name: "gives the defaults to the pseudo-elements other rules name",
      css: "*, ::before, ::after { --a: 0 } ::before, ::after { --b: 1 } .x::before { content: 'x' } .y:hover::after { content: 'y' }",
      expected: [["*", ".x::before", ".y:hover::after"], [".x::before", ".y:hover::after"], [".x::before"], [".y:hover::after"]],
    },
    {
      name: "drops a rule that was only for every pseudo-element when none is named",
      css: "*, *::before, *::after { box-sizing: border-box } :before, :after { --b: 1 } .x { color: red }",
      expected: [["*"], [".x"]],
    },
    {
      name: "leaves the sheet alone where every element's pseudo-element gets content",
      css: "*, ::before { --a: 0 } ::before { content: '' }",
      expected: [["*", "::before"], ["::before"]],
    },
  ])("$name", ({ css, expected }) => {
    expect(selectorsOf(rewrite(css))).toEqual(expected);
  });
});
