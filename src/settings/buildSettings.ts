// Values fixed when the page is built (see the README's build settings), each with the product's
// default for a missing or unusable setting.
const configuredPassword = import.meta.env.VITE_DEFAULT_SECONDARY_PASSWORD;
const configuredAboutPage = import.meta.env.VITE_ABOUT_PAGE_URL;

/** The secondary password that holds until the user sets one: four digits. */
export const defaultSecondaryPassword: string =
  typeof configuredPassword === "string" && /^[0-9]{4}$/.test(configuredPassword) ? configuredPassword : "2946";

/** The product's web site, opened by the settings screen's about row: an http or https address. */
export const aboutPageUrl: string = isWebAddress(configuredAboutPage)
  ? configuredAboutPage
  : "https://quillnest.example.com/";

function isWebAddress(value: unknown): value is string {
  if (typeof value !== "string") return false;
  try {
    const url = new URL(value);
    return url.protocol === "https:" || url.protocol === "http:";
  } catch {
    return false;
  }
}
