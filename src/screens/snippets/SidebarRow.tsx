interface SidebarRowProps {
  label: string;
  count: number;
  selected: boolean;
  onClick: () => void;
}

/** One filter, folder or tag row: its name on the left, its count at the right end. */
export function SidebarRow({ label, count, selected, onClick }: SidebarRowProps) {
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={onClick}
      className={
        "flex w-full items-center justify-between gap-2 rounded-xl px-3 py-2 text-left text-xs " +
        (selected ? "bg-primary/10 text-primary" : "text-foreground/75 hover:bg-black/5")
      }
    >
      <span className="min-w-0 truncate">{label}</span>
      <span className="shrink-0 text-[10px] opacity-70">{count}</span>
    </button>
  );
}
