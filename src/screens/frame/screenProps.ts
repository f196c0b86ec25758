export type Theme = "light" | "dark";
export type DiscoverySection = "vault" | "books";

/**
 * What the frame shares with every screen: the values that outlive a change of view. A screen
 * keeps everything else in its own hooks, so it starts afresh each time its view is shown.
 */
export interface ScreenProps {
  search: string;
  onSearchChange: (search: string) => void;
  theme: Theme;
  onThemeChange: (theme: Theme) => void;
  discoverySection: DiscoverySection;
  onDiscoverySectionChange: (section: DiscoverySection) => void;
}
