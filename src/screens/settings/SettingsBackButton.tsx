import { ChevronLeft } from "lucide-react";

export function SettingsBackButton({ title, onClick }: { title: string; onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="inline-flex items-center gap-1 rounded-xl px-2 py-1 text-sm font-medium hover:bg-black/5"
    >
      <ChevronLeft size={16} aria-hidden="true" />
      {title}
    </button>
  );
}
