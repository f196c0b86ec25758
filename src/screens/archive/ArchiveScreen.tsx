import type { ScreenProps } from "../frame/screenTable";

export function ArchiveScreen(_props: ScreenProps) {
  return <main className="min-w-0 flex-1" />;
}
