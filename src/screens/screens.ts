// The screen of each rail view. A new screen is one folder under screens/ and one row here.
// Only the snippets screen is part of the first screen's code; the others load in chunks of
// their own, fetched once the first screen is up, so a change of view does not wait for them.
import type { ScreenTable } from "./frame/screenTable";
import { lazyScreen } from "./lazyScreen";
import { SnippetsScreen } from "./snippets/SnippetsScreen";

const DiscoveryScreen = lazyScreen(() => import("./discovery/DiscoveryScreen").then((m) => m.DiscoveryScreen));
const ArchiveScreen = lazyScreen(() => import("./archive/ArchiveScreen").then((m) => m.ArchiveScreen));
const SettingsScreen = lazyScreen(() => import("./settings/SettingsScreen").then((m) => m.SettingsScreen));

export const screens: ScreenTable = {
  snippets: SnippetsScreen,
  discovery: DiscoveryScreen,
  archive: ArchiveScreen,
  settings: SettingsScreen,
};

/** Loads every screen's code in the background. */
export function preloadScreens(): Promise<unknown> {
  return Promise.all([DiscoveryScreen, ArchiveScreen, SettingsScreen].map((screen) => screen.preload()));
}
