// The screen of each rail view. A new screen is one folder under screens/ and one row here.
import type { ScreenTable } from "./frame/screenTable";
import { SnippetsScreen } from "./snippets/SnippetsScreen";
import { ArchiveScreen } from "./archive/ArchiveScreen";
import { DiscoveryScreen } from "./discovery/DiscoveryScreen";
import { SettingsScreen } from "./settings/SettingsScreen";

export const screens: ScreenTable = {
  snippets: SnippetsScreen,
  discovery: DiscoveryScreen,
  archive: ArchiveScreen,
  settings: SettingsScreen,
};
