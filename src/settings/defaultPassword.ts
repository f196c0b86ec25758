// The secondary password that holds until the user sets one; a build setting
// (VITE_DEFAULT_SECONDARY_PASSWORD), four digits, falling back to the product's default.
const configured = import.meta.env.VITE_DEFAULT_SECONDARY_PASSWORD;

export const defaultSecondaryPassword: string =
  typeof configured === "string" && /^[0-9]{4}$/.test(configured) ? configured : "2946";
