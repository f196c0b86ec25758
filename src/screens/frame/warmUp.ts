import { createContext } from "react";

/**
 * Whether a screen is drawn out of view to warm the web view up, never to be seen: it asks
 * nothing of the shell, whose answers only a shown screen needs.
 */
export const WarmUpContext = createContext(false);
