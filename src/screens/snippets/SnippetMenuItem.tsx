import type { LucideIcon } from "lucide-react";

interface SnippetMenuItemProps {
  icon: LucideIcon;
  label: string;
  danger?: boolean;
  onClick: () => void;
}

export function SnippetMenuItem({ icon: Icon, label, danger, onClick }: SnippetMenuItemProps) {
  return (
    <button
      type="button"
      role="menuitem"
      onClick={onClick}
      className={
        "flex w-full items-center gap-2 px-3 py-2 text-left " +
        (danger ? "text-red-500 hover:bg-red-50/80" : "hover:bg-primary/10")
      }
    >
      <Icon size={12} aria-hidden="true" />
      <span className="break-keep">{label}</span>
    </button>
  );
}
