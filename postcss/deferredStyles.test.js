import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import postcss from "postcss";
import tailwindcss from "tailwindcss";
import { describe, expect, it } from "vitest";
import config from "../tailwind.config.js";
import deferredStyles, { deferredRules, specificity } from "./deferredStyles.js";

describe("specificity", () => {
  it.each([
    [".p-2", "0,1,0"],
    [".hover\\:bg-x:hover", "0,2,0"],
    [".group:hover .group-hover\\:x", "0,3,0"],
    ['.dark\\:x:where([data-theme="dark"], [data-theme="dark"] *)', "0,1,0"],
    [".space-y-2 > :not([hidden]) ~ :not([hidden])", "0,3,0"],
    [".data-\\[upward\\]\\:top-auto[data-upward]", "0,2,0"],
    ["input::placeholder", "0,0,2"],
    ["#root", "1,0,0"],
    [":is(.a, .b)", null],
  ])("%s is %s", (selector, expected) => {
    expect(specificity(selector)).toBe(expected);
  });
});

describe("deferredRules", () => {
  const moved = (css, first) =>
    deferredRules(postcss.parse(css), new Set(first)).map((rule) => rule.selector);

  it.each([
    {
      name: "moves a utility the first screen does not make when nothing after it sets what it sets",
      css: ".grid { display: grid } .p-2 { padding: 1px } .px-4 { padding-left: 1px; padding-right: 1px }",
      first: ["|.p-2", "|.px-4"],
      moved: [".grid"],
    },
    {
      name: "keeps one that a later first-screen utility overrides: the later sheet would win",
      css: ".p-6 { padding: 2px } .px-4 { padding-left: 1px; padding-right: 1px } .mt-2 { margin-top: 1px }",
      first: ["|.px-4"],
      moved: [".mt-2"],
    },
    {
      name: "weighs only rules of the same media condition and specificity",
      css: ".p-6 { padding: 2px } @media (min-width: 1px) { .md\\:px-4 { padding: 1px } } .hover\\:p-2:hover { padding: 0 }",
      first: ["@media (min-width: 1px)|.md\\:px-4", "|.hover\\:p-2:hover"],
      moved: [".p-6"],
    },
    {
      name: "counts a shorthand and its parts as one: inset, top and left",
      css: ".inset-0 { inset: 0 } .top-2 { top: 1px } .left-0 { left: 0 }",
      first: ["|.left-0"],
      moved: [],
    },
    {
      name: "keeps a rule that one kept for the first reason overrides",
      css: ".a { color: red } .b { color: blue; margin: 0 } .c { margin: 1px }",
      first: ["|.c"],
      moved: [],
    },
    {
      name: "keeps base and page rules, whatever they set",
      css: "body { margin: 0 } :root { --a: 1 } .x { color: red }",
      first: [],
      moved: [".x"],
    },
  ])("$name", ({ css, first, moved: expected }) => {
    expect(moved(css, first)).toEqual(expected);
  });
});

describe("the page's two stylesheets", () => {
  it("hold every rule of the whole sheet once, the first keeping the first screen's", async () => {
    const sheet = fileURLToPath(import.meta.resolve("../src/styles.css"));
    const later = fileURLToPath(import.meta.resolve("../src/otherScreens.css"));
    const firstScreen = ["./src/screens/{frame,snippets}/**/*.{ts,tsx}", "./src/lists/**/*.{ts,tsx}"];
    const split = deferredStyles({ sheet, config, firstScreen });
    const run = (plugins, file) => postcss(plugins).process(readFileSync(file, "utf8"), { from: file });
    const rulesOf = (root) => {
      const found = [];
      root.walkRules((rule) => void found.push(`${rule.parent.params ?? ""}|${rule.selector}{${rule.nodes.join(";")}}`));
      return found;
    };
    const whole = rulesOf((await run([tailwindcss(config)], sheet)).root);
    const first = rulesOf((await run([tailwindcss(config), split], sheet)).root);
    const rest = rulesOf((await run([tailwindcss(config), split], later)).root);
    expect([...first, ...rest].sort()).toEqual([...whole].sort());
    expect(rest.length).toBeGreaterThan(0);
    // The snippet cards' classes stay with the first screen; the dialogs' layer goes with the others.
    expect(first.some((rule) => rule.includes(".whitespace-pre-wrap"))).toBe(true);
    expect(rest.some((rule) => rule.includes("|.z-50{"))).toBe(true);
  });
});
