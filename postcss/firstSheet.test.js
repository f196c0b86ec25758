// The first stylesheet comes alone with the first screen: every class and element that screen
// draws, in each state it can show before the list's code and the later stylesheet are in, must
// have its rules there. A first-screen file or element left out of postcss.config.js's lists, or
// a rule moved that should stay, leaves it unstyled at start.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { cleanup, screen } from "@testing-library/react";
import postcss from "postcss";
import tailwindcss from "tailwindcss";
import { expect, it } from "vitest";
import postcssConfig, { firstElements } from "../postcss.config.js";
import { renderAfterFailedLoad, renderApp } from "../src/test/renderApp";
import tailwindConfig from "../tailwind.config.js";

const sheet = fileURLToPath(import.meta.resolve("../src/styles.css"));

const classesOf = (root) => [...root.querySelectorAll("[class]")].flatMap((element) => [...element.classList]);
const elementsOf = (root) => [...root.querySelectorAll("*")].map((element) => element.localName);

/** The classes a stylesheet has rules for, as written in their selectors. */
async function classesStyledBy(plugins) {
  const { root } = await postcss(plugins).process(readFileSync(sheet, "utf8"), { from: sheet });
  const styled = new Set();
  root.walkRules((rule) => {
    for (const [, name] of rule.selector.matchAll(/\.((?:\\.|[\w-])+)/g)) styled.add(name.replace(/\\(.)/g, "$1"));
  });
  return styled;
}

// The sidebar's create rows open from the first screen at once.
async function openCreateRows(user) {
  await user.click(screen.getByTitle("Create folder"));
  await user.click(screen.getByTitle("Create tag"));
}

it("has the rules of every class and element the first screen draws in the first stylesheet", async () => {
  const drawn = [];
  const elements = new Set();
  const note = () => {
    drawn.push(...classesOf(document.body));
    for (const name of elementsOf(document.documentElement)) elements.add(name);
  };
  // Loading (with a picture in the avatar), and after a failed load (the notice says why in the
  // list's place).
  const { user } = await renderApp(
    {},
    { waitForLoad: false, settings: { avatar: "data:image/png;base64,AA==" }, prepare: (bridge) => void bridge.hold("list_snippets") },
  );
  await openCreateRows(user);
  note();
  cleanup();
  await renderAfterFailedLoad({}, async (user) => {
    await openCreateRows(user);
    note();
  });
  expect([...elements].filter((name) => !firstElements.includes(name))).toEqual([]);
  expect(elements).toContain("img");
  expect(drawn).toContain("truncate");
  const whole = await classesStyledBy([tailwindcss(tailwindConfig)]);
  const first = await classesStyledBy(postcssConfig.plugins);
  expect([...new Set(drawn.filter((name) => whole.has(name) && !first.has(name)))]).toEqual([]);
}, 60_000);
