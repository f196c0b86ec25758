import { Archive, Compass, FileText, Settings, type LucideIcon } from "lucide-react";
import type { ComponentType } from "react";
import type { TranslationKey } from "../../i18n";
import { SnippetsScreen } from "../snippets/SnippetsScreen";
import { lazyScreen, type LazyScreen } from "./lazyScreen";
import type { ScreenProps } from "./screenProps";

/** What the frame knows of a view: its rail item and its screen. */
interface View {
  view: string;
  /** The rail item's label. */
  label: TranslationKey;
  icon: LucideIcon;
  /** Where the rail shows the item: below the avatar, or at the rail's foot. */
  place: "top" | "foot";
  /**
   * A lazy screen's code comes in a chunk of its own, fetched once the first screen is up, and the
   * screen is drawn once out of view before it is first shown (see `ScreenWarmUp`), so that a
   * change of view waits for neither. Only the first view's screen is part of the first code.
   */
  screen: ComponentType<ScreenProps> | LazyScreen;
}

// The views in the rail's order, the first shown at start. A new screen is one folder under
// screens/ and one row here (with its rail label in the three dictionaries): the rail, the
// screens' places in the page and the warm-up follow.
export const views = [
  { view: "snippets", label: "appRailSnippets", icon: FileText, place: "top", screen: SnippetsScreen },
  {
    view: "discovery",
    label: "appRailDiscovery",
    icon: Compass,
    place: "top",
    screen: lazyScreen(() => import("../discovery/DiscoveryScreen").then((m) => m.DiscoveryScreen)),
  },
  {
    view: "archive",
    label: "appRailArchivedDeleted",
    icon: Archive,
    place: "foot",
    screen: lazyScreen(() => import("../archive/ArchiveScreen").then((m) => m.ArchiveScreen)),
  },
  {
    view: "settings",
    label: "appRailSettings",
    icon: Settings,
    place: "foot",
    screen: lazyScreen(() => import("../settings/SettingsScreen").then((m) => m.SettingsScreen)),
  },
] as const satisfies readonly View[];

export type AppView = (typeof views)[number]["view"];

export const firstView: AppView = views[0].view;

/** The screen of each view. */
export const screens = Object.fromEntries(views.map((row) => [row.view, row.screen])) as Record<
  AppView,
  ComponentType<ScreenProps>
>;

/** Where each view's screen stands in the page: its place in the rail. */
export const placeOf = (view: AppView): number => views.findIndex((row) => row.view === view);

const isLazy = (screen: View["screen"]): screen is LazyScreen => "preload" in screen;

/** The views with lazy screens, in the rail's order: those drawn once out of view. */
export const lazyViews: readonly AppView[] = views.filter((row) => isLazy(row.screen)).map((row) => row.view);

/** Loads every lazy screen's code in the background. */
export function preloadScreens(): Promise<unknown> {
  return Promise.all(views.map((row) => row.screen).filter(isLazy).map((screen) => screen.preload()));
}
