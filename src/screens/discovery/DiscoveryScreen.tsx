import "../../laterStyles.css";
import type { ScreenProps } from "../frame/screenProps";
import { DiscoveryNav } from "./DiscoveryNav";
import { DiscoveryView } from "./DiscoveryView";

export function DiscoveryScreen({ discoverySection, onDiscoverySectionChange }: ScreenProps) {
  return (
    <>
      <DiscoveryNav activeSection={discoverySection} onSectionChange={onDiscoverySectionChange} />
      <main className="min-h-0 min-w-0 flex-1">
        <DiscoveryView activeSection={discoverySection} />
      </main>
    </>
  );
}
