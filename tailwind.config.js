/** @type {import('tailwindcss').Config} */
import emojiFontFaces from "./postcss/emojiFontFaces.js";

// A theme colour bound to its channel variable, so opacity modifiers (bg-primary/10) work.
const themeColor = (name) => `rgb(var(--color-${name}-rgb) / <alpha-value>)`;

export default {
  // The page's sources, not its tests: a class only a test names is drawn nowhere.
  content: ["./index.html", "./src/**/*.{ts,tsx}", "!./src/**/*.test.{ts,tsx}", "!./src/test/**"],
  // Words of the code and its comments that the scan takes for classes ("if (!container)", "a
  // visible height"); the page uses none of them as one, and each cost the first stylesheet a rule.
  blocklist: ["container", "!container", "table", "visible", "static", "inline", "outline", "transition", "filter"],
  // The frame sets data-theme on the document element; only the exact value "dark" selects the dark theme.
  darkMode: ["selector", '[data-theme="dark"]'],
  theme: {
    extend: {
      // The small shadow without its blur: the window paints with the CPU on its main thread, and
      // the six blurred ones of the discovery page made a switch to it about twice as long. At
      // 5 % black the two look alike.
      boxShadow: {
        sm: "0 1px 0 0 rgb(0 0 0 / 0.05)",
      },
      colors: {
        primary: themeColor("primary"),
        "primary-foreground": themeColor("primary-foreground"),
        background: themeColor("bg"),
        foreground: themeColor("fg"),
        surface: themeColor("surface"),
      },
    },
  },
  plugins: [emojiFontFaces],
};
