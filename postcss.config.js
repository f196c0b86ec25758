import autoprefixer from "autoprefixer";
import tailwindcss from "tailwindcss";
import deferredStyles from "./postcss/deferredStyles.js";
import pseudoElementDefaults from "./postcss/pseudoElementDefaults.js";
import tailwindConfig from "./tailwind.config.js";

// What the first screen draws: the frame, the snippets screen with its list, and what they use.
// The utilities only the other screens use come with their code (src/otherScreens.css).
const firstScreen = [
  "./index.html",
  "./src/main.tsx",
  "./src/{bridge,i18n,lists,settings,store}/**/*.{ts,tsx}",
  "./src/screens/{frame,snippets}/**/*.{ts,tsx}",
];

export default {
  plugins: [
    tailwindcss(),
    pseudoElementDefaults(),
    deferredStyles({ sheet: "src/styles.css", config: tailwindConfig, firstScreen, before: [pseudoElementDefaults()] }),
    autoprefixer(),
  ],
};
