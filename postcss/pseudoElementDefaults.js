/**
 * Gives the defaults that Tailwind's base rules (and ours) set on every `::before` and `::after`
 * only to the pseudo-elements the stylesheet can make.
 *
 * A rule that matches every element's `::before` or `::after` makes the web view work out both
 * pseudo-elements' styles for every element it styles, only to find that they have no content:
 * three times the work of styling the element alone (a screen of 244 elements took 17 ms of style
 * in the window, 5 ms without them). A pseudo-element exists only where some rule gives it
 * content, and every such rule names it, so the defaults go to the pseudo-element selectors the
 * other rules name, and to none when there are none. A stylesheet that gives every element's
 * pseudo-element content is left as it is.
 */
const everyPseudo = /^\*?::?(before|after)$/;
const namedPseudo = /::?(before|after)$/;

const pseudoOf = (selector) => selector.match(namedPseudo)?.[1];

export default function pseudoElementDefaults() {
  return {
    postcssPlugin: "pseudo-element-defaults",
    OnceExit(root) {
      const universal = [];
      const named = { before: new Set(), after: new Set() };
      let contentEverywhere = false;
      root.walkRules((rule) => {
        const selectors = rule.selectors.map((s) => s.trim());
        if (selectors.some((s) => everyPseudo.test(s))) {
          universal.push(rule);
          rule.walkDecls("content", () => void (contentEverywhere = true));
        }
        for (const selector of selectors) {
          const pseudo = pseudoOf(selector);
          if (pseudo && !everyPseudo.test(selector)) named[pseudo].add(selector);
        }
      });
      if (contentEverywhere) return;
      for (const rule of universal) {
        const selectors = rule.selectors.flatMap((s) => {
          const selector = s.trim();
          return everyPseudo.test(selector) ? [...named[pseudoOf(selector)]] : [selector];
        });
        if (selectors.length === 0) rule.remove();
        else rule.selectors = [...new Set(selectors)];
      }
    },
  };
}
pseudoElementDefaults.postcss = true;
