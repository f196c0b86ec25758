/** @type {import('tailwindcss').Config} */

// A theme colour bound to its channel variable, so opacity modifiers (bg-primary/10) work.
const themeColor = (name) => `rgb(var(--color-${name}-rgb) / <alpha-value>)`;

export default {
  content: ["./index.html", "./src/**/*.{ts,tsx}"],
  // The frame sets data-theme on the document element; only the exact value "dark" selects the dark theme.
  darkMode: ["selector", '[data-theme="dark"]'],
  theme: {
    extend: {
      colors: {
        primary: themeColor("primary"),
        "primary-foreground": themeColor("primary-foreground"),
        background: themeColor("bg"),
        foreground: themeColor("fg"),
        surface: themeColor("surface"),
      },
    },
  },
  plugins: [],
};
