// Lints the page. The react-hooks rules keep components and hooks within React's rules; where the
// code bends one on purpose, the disable comment beside it says why. The import rules keep the
// folders' order of src/README.md.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig } from "eslint/config";
import tseslint from "typescript-eslint";

/** `no-restricted-imports` for the given patterns, each with why it is refused. */
const refuse = (...patterns) => ["error", { patterns }];
const listsDoor = { group: ["**/lists/*"], message: "Use the long lists through their index (src/lists)." };
const frameInside = {
  group: ["**/frame/*", "!**/frame/screenProps", "!**/frame/warmUp"],
  message: "A screen sees of the frame only what it hands screens (screenProps, warmUp).",
};
const screensAbove = { group: ["**/screens/**"], message: "Screens sit above this folder; it may not use them." };

export default defineConfig([
  { ignores: ["dist/", "build/", "node_modules/", ".node/"] },
  {
    files: ["src/**/*.{ts,tsx}"],
    extends: [js.configs.recommended, tseslint.configs.recommended, reactHooks.configs.flat.recommended],
    rules: {
      // A left-out dependency is an error like any other: a deliberate one says why.
      "react-hooks/exhaustive-deps": "error",
    },
  },
  { files: ["src/screens/frame/**/*.{ts,tsx}"], rules: { "no-restricted-imports": refuse(listsDoor) } },
  {
    files: ["src/screens/*/**/*.{ts,tsx}"],
    ignores: ["src/screens/frame/**"],
    rules: { "no-restricted-imports": refuse(listsDoor, frameInside) },
  },
  {
    files: ["src/{bridge,store,settings,i18n,lists}/**/*.{ts,tsx}"],
    rules: { "no-restricted-imports": refuse(screensAbove) },
  },
  // Tests may reach inside what they test (a frame test holds the lists at work, say).
  { files: ["src/**/*.test.{ts,tsx}"], rules: { "no-restricted-imports": "off" } },
]);
