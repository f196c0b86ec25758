import { memo, type ReactElement } from "react";

interface SidebarRowProps<V> {
  label: string;
  count: number;
  selected: boolean;
  /** What the row stands for (a filter mode, a folder id, a tag name), handed to `onChoose`. */
  value: V;
  onChoose: (value: V) => void;
}

/**
 * One filter, folder or tag row: its name on the left, its count at the right end. Memoised with
 * one chooser for all rows, so that the sidebar drawn again (at every key in the search box, at
 * every change of the notes) draws only the rows whose count or selection changed.
 */
export const SidebarRow = memo(function SidebarRow<V>({ label, count, selected, value, onChoose }: SidebarRowProps<V>) {
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={() => onChoose(value)}
      className={
        "flex w-full items-center justify-between gap-2 rounded-xl px-3 py-2 text-left text-xs " +
        (selected ? "bg-primary/10 text-primary" : "text-foreground/75 hover:bg-black/5")
      }
    >
      <span className="min-w-0 truncate">{label}</span>
      <span className="shrink-0 text-[10px] opacity-70">{count}</span>
    </button>
  );
}) as <V>(props: SidebarRowProps<V>) => ReactElement;
