import autoprefixer from "autoprefixer";
import tailwindcss from "tailwindcss";
import pseudoElementDefaults from "./postcss/pseudoElementDefaults.js";

export default {
  plugins: [tailwindcss(), pseudoElementDefaults(), autoprefixer()],
};
