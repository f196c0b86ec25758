import { createContext } from "react";

/**
 * Whether a screen is drawn behind the frame to warm the web view up, never to be seen: it asks
 * nothing of the shell, whose answers only a shown screen needs.
 */
export const WarmUpContext = createContext(false);
