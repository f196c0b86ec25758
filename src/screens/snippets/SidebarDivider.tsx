interface SidebarDividerProps {
  /** True while a drag is under way: the line keeps the accent colour. */
  active: boolean;
  onStart: () => void;
}

/** The handle's accessible label, which stays in English whatever the language. */
const dividerLabel = "Resize snippets sidebar";

/** The 12-pixel handle between the snippets sidebar and the main column; mouse only. */
export function SidebarDivider({ active, onStart }: SidebarDividerProps) {
  return (
    <button
      type="button"
      aria-label={dividerLabel}
      onMouseDown={onStart}
      className="group relative w-3 shrink-0 cursor-col-resize bg-transparent"
    >
      <span
        aria-hidden="true"
        className={
          "absolute inset-y-0 left-1/2 w-px -translate-x-1/2 " +
          (active ? "bg-primary" : "bg-black/10 group-hover:bg-primary")
        }
      />
    </button>
  );
}
