import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import postcss from "postcss";
import tailwindcss from "tailwindcss";
import { describe, expect, it } from "vitest";
import config from "../tailwind.config.js";
import deferredStyles, { deferredRules, elementsOf, specificity } from "./deferredStyles.js";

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

describe("elementsOf", () => {
  it.each([
    ["abbr:where([title])", ["abbr"]],
    ["ul > li + a", ["ul", "li", "a"]],
    ["input::placeholder", ["input"]],
    ["button:not(.x):hover", ["button"]],
    ["[type=search]", []],
    ["::-webkit-inner-spin-button", []],
    [":host", []],
    [".a\\.b", []],
  ])("%s requires %j", (selector, expected) => {
    expect(elementsOf(selector)).toEqual(expected);
  });
});

describe("deferredRules", () => {
  const split = (css, first, elements = null) => {
    const { later, moved } = deferredRules(postcss.parse(css), new Set(first), elements && new Set(elements));
    return {
      moved: later.filter((rule) => moved.has(rule)).map((rule) => rule.selector),
      repeated: later.filter((rule) => !moved.has(rule)).map((rule) => rule.selector),
    };
  };

  it.each([
    {
      name: "moves a utility the first screen does not make, repeating nothing when nothing after it sets what it sets",
      css: ".grid { display: grid } .p-2 { padding: 1px } .px-4 { padding-left: 1px; padding-right: 1px }",
      first: ["|.p-2", "|.px-4"],
      moved: [".grid"],
      repeated: [],
    },
    {
      name: "repeats after it a later first-screen utility that overrides it, not an earlier one",
      css: ".p-2 { padding: 1px } .p-6 { padding: 2px } .px-4 { padding-left: 1px; padding-right: 1px } .mt-2 { margin-top: 1px }",
      first: ["|.p-2", "|.px-4", "|.mt-2"],
      moved: [".p-6"],
      repeated: [".px-4"],
    },
    {
      name: "weighs only rules of the same media condition and specificity",
      css: ".p-6 { padding: 2px } @media (min-width: 1px) { .md\\:px-4 { padding: 1px } } .hover\\:p-2:hover { padding: 0 }",
      first: ["@media (min-width: 1px)|.md\\:px-4", "|.hover\\:p-2:hover"],
      moved: [".p-6"],
      repeated: [],
    },
    {
      name: "counts a shorthand and its parts as one: inset, top and left",
      css: ".inset-0 { inset: 0 } .top-2 { top: 1px } .left-0 { left: 0 }",
      first: ["|.left-0"],
      moved: [".inset-0", ".top-2"],
      repeated: [".left-0"],
    },
    {
      name: "repeats what overrides a repeated rule, and so on",
      css: ".a { color: red } .b { color: blue; margin: 0 } .c { margin: 1px } .d { padding: 0 }",
      first: ["|.b", "|.c", "|.d"],
      moved: [".a"],
      repeated: [".b", ".c"],
    },
    {
      name: "keeps base and page rules, repeating a page rule that overrides a moved utility",
      css: "body { margin: 0 } .x { color: red; display: grid } :root { --a: 1 } .chunk { display: flow-root }",
      first: ["|.chunk"],
      moved: [".x"],
      repeated: [".chunk"],
    },
    {
      name: "moves a base rule whose every selector requires an element the first screen does not draw",
      css: "abbr:where([title]) { color: red } ol, ul { margin: 0 } h1, h2 { margin: 0 } [hidden] { display: none } body { color: blue } .x { color: green }",
      first: ["|.x"],
      elements: ["body", "h1"],
      moved: ["abbr:where([title])", "ol, ul"],
      repeated: ["h1, h2", "body"],
    },
  ])("$name", ({ css, first, elements, moved, repeated }) => {
    expect(split(css, first, elements)).toEqual({ moved, repeated });
  });
});

describe("the page's two stylesheets", () => {
  it("hold every rule of the whole sheet, the later in its order, the first keeping the first screen's", async () => {
    const sheet = fileURLToPath(import.meta.resolve("../src/styles.css"));
    const later = fileURLToPath(import.meta.resolve("../src/laterStyles.css"));
    const firstScreen = ["./src/screens/{frame,snippets}/**/*.{ts,tsx}", "./src/lists/**/*.{ts,tsx}"];
    const split = deferredStyles({ sheet, config, firstScreen });
    const run = (plugins, file) => postcss(plugins).process(readFileSync(file, "utf8"), { from: file });
    // Tailwind's defaults of its variables (`*`, `::before`, `::after`, `::backdrop`) apart.
    const isDefaults = (rule) => !rule.selector.includes(".") && rule.nodes.every((decl) => decl.prop.startsWith("--tw-"));
    const rulesOf = (root) => {
      const found = [];
      root.walkRules((rule) => {
        if (!isDefaults(rule)) found.push(`${rule.parent.params ?? ""}|${rule.selector}{${rule.nodes.join(";")}}`);
      });
      return found;
    };
    const defaultsOf = (root) => {
      const found = new Map();
      root.walkRules((rule) => {
        if (isDefaults(rule)) rule.each((decl) => void found.set(`${rule.selector}|${decl.prop}`, decl.value));
      });
      return found;
    };
    const readOf = (root) => {
      const names = new Set();
      root.walkDecls((decl) => {
        for (const [, name] of decl.value.matchAll(/var\((--tw-[\w-]+)/g)) names.add(name);
      });
      return [...names].sort();
    };
    const [wholeRoot, firstRoot, restRoot] = [
      (await run([tailwindcss(config)], sheet)).root,
      (await run([tailwindcss(config), split], sheet)).root,
      (await run([tailwindcss(config), split], later)).root,
    ];
    const [whole, first, rest] = [wholeRoot, firstRoot, restRoot].map(rulesOf);
    // Each rule once in the first sheet or the later one, or in both (repeated after a moved one).
    expect([...new Set([...first, ...rest])].sort()).toEqual([...whole].sort());
    expect(first).toEqual(whole.filter((rule) => first.includes(rule)));
    expect(rest).toEqual(whole.filter((rule) => rest.includes(rule)));
    expect(rest.filter((rule) => !first.includes(rule)).length).toBeGreaterThan(0);
    // Each sheet defaults, as the whole does, exactly the variables its own rules read, on every
    // selector the whole defaults them on.
    const wholeDefaults = defaultsOf(wholeRoot);
    for (const root of [firstRoot, restRoot]) {
      const defaults = defaultsOf(root);
      const expected = [...wholeDefaults].filter(([key]) => readOf(root).includes(key.split("|")[1]));
      expect([...defaults].sort()).toEqual(expected.sort());
    }
    expect(defaultsOf(firstRoot).size).toBeLessThan(defaultsOf(restRoot).size);
    // The snippet cards' classes stay with the first screen; the dialogs' layer goes with the others.
    expect(first.some((rule) => rule.includes(".whitespace-pre-wrap"))).toBe(true);
    expect(rest.some((rule) => rule.includes("|.z-50{"))).toBe(true);
  });
});
