import type { ReactNode } from "react";

/** The card look shared by the discovery page's counts and texts. */
export function DiscoveryCard({ children }: { children: ReactNode }) {
  return <div className="rounded-[24px] border border-black/5 bg-surface/80 p-5 shadow-sm">{children}</div>;
}
