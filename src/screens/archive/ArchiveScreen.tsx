import "../../laterStyles.css";
import { ArchiveView } from "./ArchiveView";

export function ArchiveScreen() {
  return (
    <main className="min-h-0 min-w-0 flex-1">
      <ArchiveView />
    </main>
  );
}
