import type { DiscoverySection } from "../frame/screenProps";
import { BooksSection } from "./BooksSection";
import { VaultSection } from "./VaultSection";

export function DiscoveryView({ activeSection }: { activeSection: DiscoverySection }) {
  return (
    <div className="h-full overflow-y-auto p-6">
      <div className="mx-auto max-w-5xl space-y-6">{activeSection === "books" ? <BooksSection /> : <VaultSection />}</div>
    </div>
  );
}
