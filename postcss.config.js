import autoprefixer from "autoprefixer";
import tailwindcss from "tailwindcss";
import deferredStyles from "./postcss/deferredStyles.js";
import pseudoElementDefaults from "./postcss/pseudoElementDefaults.js";
import tailwindConfig from "./tailwind.config.js";

// What the first screen draws: the frame and the snippets screen up to its "Loading snippets...",
// and what they use; not the list, its cards and the long lists' machinery (lists/), whose code
// comes later, nor the dictionaries beyond the first screen's texts (their words are no classes).
// The utilities only they or the other screens use come with their code (src/laterStyles.css).
const firstScreen = [
  "./index.html",
  "./src/main.tsx",
  "./src/{bridge,i18n,settings,store}/**/*.{ts,tsx}",
  "./src/screens/{frame,snippets}/**/*.{ts,tsx}",
  "!./src/i18n/{en,zh-CN,ja-JP}.ts",
  "!./src/screens/snippets/{SnippetList,SnippetCard,SnippetCardToolbar,SnippetEditor,SnippetMenuItem}.tsx",
  "!./src/screens/snippets/{snippetOrder,tagChips,useMenuPlacement}.ts",
  "!./src/**/*.test.{ts,tsx}",
];

// The elements the first screen draws, with the document's own (postcss/firstSheet.test.js fails
// on one it draws that is missing here): the base rules of the others come with the later sheet.
export const firstElements = [
  ..."html head meta title script link body div nav aside main header section h1 p span wbr".split(" "),
  ..."button input textarea img svg path circle rect".split(" "),
];

export default {
  plugins: [
    tailwindcss(),
    pseudoElementDefaults(),
    deferredStyles({
      sheet: "src/styles.css",
      config: tailwindConfig,
      firstScreen,
      firstElements,
      before: [pseudoElementDefaults()],
    }),
    autoprefixer(),
  ],
};
