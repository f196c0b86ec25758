/**
 * Leaves out of the page's stylesheet the utilities that the first screen does not use, and gives
 * them to a stylesheet of their own that comes with the code that does (the snippet list's cards
 * and the other screens): the first stylesheet is part of the first screen, and almost half of its
 * utilities were for later code.
 *
 * The split keeps the cascade. Tailwind orders its utilities so that the later of two that set
 * the same property wins (px-4 after p-6), and the later sheet is added after the first one. So
 * every rule that comes after a moved rule in the whole sheet, in the same media condition, with
 * the same specificity and a property that overlaps one of its own, is repeated in the later sheet
 * after it (and so on for what comes after that rule), and the later sheet keeps the whole sheet's
 * order: once it is added, the last copy of each rule stands where the whole sheet has it against
 * every rule it could lose or win against. The first sheet keeps what the first screen makes, the
 * base rules of the elements it draws (`firstElements`), the faces and the page's own rules; of
 * Tailwind's variable defaults, each sheet has those its own rules read (`isDefaults`).
 *
 * The page's stylesheet (`sheet`) is built from every source file as before and loses the moved
 * rules here; the later stylesheet holds the at-rule `@deferred-utilities;`, which becomes the
 * moved and the repeated rules. A utility is the first screen's when Tailwind makes it from the
 * `firstScreen` files alone.
 */
import { readFileSync } from "node:fs";
import path from "node:path";
import postcss from "postcss";
import tailwindcss from "tailwindcss";

const marker = "deferred-utilities";

/** Where a rule applies: the at-rules around it, outermost first. */
const contextOf = (rule) => {
  const parts = [];
  for (let node = rule.parent; node && node.type !== "root"; node = node.parent) {
    if (node.type === "atrule") parts.unshift(`@${node.name} ${node.params}`);
  }
  return parts.join(" ");
};

const keyOf = (rule) => `${contextOf(rule)}|${rule.selector}`;

/**
 * A selector's specificity as ids, classes and types, for the selectors Tailwind makes (classes,
 * attributes, pseudo-classes, :not() and :where(), pseudo-elements, combinators); null for any
 * other, which then counts as equal to every specificity.
 */
export function specificity(selector) {
  let rest = selector.replace(/\\./g, "_");
  let previous;
  do {
    previous = rest;
    rest = rest.replace(/:where\([^()]*\)/g, "").replace(/:not\(([^()]*)\)/g, " $1");
  } while (rest !== previous);
  if (/[()]/.test(rest)) return null;
  const count = (pattern) => (rest.match(pattern) ?? []).length;
  const pseudoElements = count(/::[\w-]+/g);
  rest = rest.replace(/::[\w-]+/g, "");
  return [
    count(/#[\w-]+/g),
    count(/\.[\w-]+/g) + count(/\[[^\]]*\]/g) + count(/:[\w-]+/g),
    count(/(^|[\s>+~])[a-zA-Z][\w-]*/g) + pseudoElements,
  ].join(",");
}

const sameSpecificity = (a, b) => {
  const left = a.selectors.map(specificity);
  const right = b.selectors.map(specificity);
  return left.some((x) => x === null || right.some((y) => y === null || y === x));
};

/** A property's family: two properties overlap when one can set what the other sets. */
const familyOf = (property) => {
  if (property.startsWith("--")) return property;
  const name = property.replace(/^-(webkit|moz|ms|o)-/, "");
  if (["inset", "top", "right", "bottom", "left"].includes(name)) return "inset";
  if (["gap", "row-gap", "column-gap"].includes(name)) return "gap";
  if (["place-content", "place-items", "place-self"].includes(name)) return "place";
  return name.split("-")[0];
};

const familiesOf = (rule) => {
  const families = new Set();
  rule.walkDecls((decl) => void families.add(familyOf(decl.prop)));
  return families;
};

const overlaps = (a, b) => [...a].some((family) => b.has(family));

const isUtility = (rule) => rule.selectors.every((selector) => selector.includes("."));

/**
 * The element names a selector requires ("ul > li": ul and li), leaving out what its attribute
 * tests, pseudo-classes and pseudo-elements hold; fewer names than it requires, never more.
 */
export function elementsOf(selector) {
  let rest = selector.replace(/\\./g, "_").replace(/\[[^\]]*\]/g, "");
  let previous;
  do {
    previous = rest;
    rest = rest.replace(/:[\w-]+\([^()]*\)/g, "");
  } while (rest !== previous);
  rest = rest.replace(/::?[\w-]+/g, "");
  return [...rest.matchAll(/(?:^|[\s>+~])([a-zA-Z][\w-]*)/g)].map((match) => match[1].toLowerCase());
}

/**
 * The rules of the later sheet, in the whole sheet's order, given the keys of the rules the first
 * screen's files make and the elements it draws: `moved` leave the first sheet, the others are
 * repeated after them. A base rule moves when each of its selectors requires an element the
 * first screen does not draw (`abbr`, `table`).
 */
export function deferredRules(whole, firstKeys, firstElements = null) {
  const forOtherElements = (rule) =>
    firstElements !== null &&
    rule.parent.type === "root" &&
    !isUtility(rule) &&
    !isDefaults(rule) &&
    rule.selectors.every((selector) => elementsOf(selector).some((name) => !firstElements.has(name)));
  const rules = [];
  whole.walkRules((rule) => {
    if (rule.parent.type === "root" || rule.parent.type === "atrule") rules.push(rule);
  });
  const entries = rules.map((rule) => ({ rule, families: familiesOf(rule), context: contextOf(rule) }));
  const moved = new Set();
  const later = [];
  for (const entry of entries) {
    const { rule } = entry;
    if ((isUtility(rule) && !firstKeys.has(keyOf(rule))) || forOtherElements(rule)) moved.add(rule);
    // A rule goes later when it moves, or when one that goes later before it could lose to it.
    const follows =
      moved.has(rule) ||
      later.some(
        (earlier) =>
          earlier.context === entry.context &&
          overlaps(entry.families, earlier.families) &&
          sameSpecificity(rule, earlier.rule),
      );
    if (follows) later.push(entry);
  }
  return { later: later.map((entry) => entry.rule), moved };
}

/**
 * Tailwind's defaults of its own variables on every element (`*`, `::backdrop`): a rule of
 * nothing but `--tw-*` variables, with no class. A variable no rule reads sets nothing, and one
 * only the later sheet's rules read is needed only once they are in: each sheet defaults the
 * variables its own rules read. A rule that sets one of them is a utility, which always wins
 * against the defaults' specificity of 0, wherever they stand.
 */
const isDefaults = (rule) =>
  !isUtility(rule) &&
  rule.nodes.length > 0 &&
  rule.nodes.every((node) => node.type === "decl" && node.prop.startsWith("--tw-"));

/** The variables that the rules of `root` read. */
function readVariables(root) {
  const names = new Set();
  root.walkDecls((decl) => {
    for (const [, name] of decl.value.matchAll(/var\(\s*(--[\w-]+)/g)) names.add(name);
  });
  return names;
}

/** Leaves in each defaults rule of `root` only the variables `read` names; drops one left empty. */
function keepDefaults(root, read) {
  root.each((node) => {
    if (node.type !== "rule" || !isDefaults(node)) return;
    node.each((decl) => void (read.has(decl.prop) || decl.remove()));
    if (!node.nodes.length) node.remove();
  });
}

const keysOf = (root) => {
  const keys = new Set();
  root.walkRules((rule) => void keys.add(keyOf(rule)));
  return keys;
};

export default function deferredStyles({ sheet, config, firstScreen, firstElements, before = [] }) {
  const sheetPath = path.resolve(sheet);
  const elements = firstElements ? new Set(firstElements) : null;
  const build = (content) =>
    postcss([tailwindcss({ ...config, content }), ...before]).process(readFileSync(sheetPath, "utf8"), {
      from: sheetPath,
    });
  // The later sheet depends on what the source files make: the dev server then rebuilds it.
  const built = async (result, content) => {
    const output = await build(content);
    result.messages.push(...output.messages.filter((message) => /dependency/.test(message.type)));
    return output.root;
  };
  const firstKeys = async (result) => keysOf(await built(result, firstScreen));
  return {
    postcssPlugin: "deferred-styles",
    async OnceExit(root, { result }) {
      const file = root.source?.input.file && path.resolve(root.source.input.file);
      let markerRule = null;
      root.walkAtRules(marker, (atRule) => void (markerRule = atRule));
      if (markerRule) {
        const whole = await built(result, config.content);
        const { later: rules } = deferredRules(whole, await firstKeys(result), elements);
        const later = postcss.root();
        for (const rule of rules) {
          // Each moved rule goes into a copy of the at-rules around it, merged with the last one.
          let parent = later;
          const chain = [];
          for (let node = rule.parent; node.type !== "root"; node = node.parent) chain.unshift(node);
          for (const atRule of chain) {
            const last = parent.last;
            if (last?.type === "atrule" && last.name === atRule.name && last.params === atRule.params) parent = last;
            else parent = parent.append(atRule.clone({ nodes: [] })).last;
          }
          parent.append(rule.clone());
        }
        const defaults = postcss.root();
        whole.each((node) => void (node.type === "rule" && isDefaults(node) && defaults.append(node.clone())));
        keepDefaults(defaults, readVariables(later));
        later.prepend(defaults.nodes);
        markerRule.replaceWith(later.nodes);
        return;
      }
      if (file !== sheetPath) return;
      for (const rule of deferredRules(root, await firstKeys(result), elements).moved) {
        const parent = rule.parent;
        rule.remove();
        if (parent.type === "atrule" && !parent.nodes.length) parent.remove();
      }
      keepDefaults(root, readVariables(root));
    },
  };
}
deferredStyles.postcss = true;
