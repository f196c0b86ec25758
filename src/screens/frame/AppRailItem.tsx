import { Fragment } from "react";
import type { LucideIcon } from "lucide-react";
import type { AppView } from "./views";

export interface AppRailEntry {
  key: AppView;
  label: string;
  icon: LucideIcon;
}

interface AppRailItemProps {
  item: AppRailEntry;
  active: boolean;
  onClick: () => void;
}

/** The label with a break opportunity after each "/", the only place besides blanks where it may wrap. */
function breakAfterSlashes(label: string) {
  return label.split(/(?<=\/)/).map((part, index) => (
    <Fragment key={index}>
      {index > 0 && <wbr />}
      {part}
    </Fragment>
  ));
}

export function AppRailItem({ item, active, onClick }: AppRailItemProps) {
  const Icon = item.icon;
  return (
    <button
      type="button"
      onClick={onClick}
      aria-current={active ? "page" : undefined}
      className="group flex w-full flex-col items-center gap-2 rounded-[24px] px-1.5 py-3"
    >
      <span
        className={
          "flex h-12 w-12 items-center justify-center rounded-2xl border transition-colors duration-150 " +
          (active
            ? "border-primary bg-primary/10 text-primary shadow-sm"
            : "border-black/5 bg-surface text-foreground/55 group-hover:border-primary group-hover:bg-primary/10 group-hover:text-primary")
        }
      >
        <Icon size={20} aria-hidden="true" />
      </span>
      <span
        className={
          // keep-all: Chinese and Japanese words stay whole instead of breaking between any two
          // characters, unless one is wider than the item ("ディスカバリー"): overflow-wrap breaks that
          // one where it must. The label may use the item's side padding too, so that an English
          // word as wide as "Discovery" still fits on one line.
          "-mx-1.5 self-stretch break-keep text-center text-[11px] font-medium leading-snug [overflow-wrap:anywhere] transition-colors duration-150 " +
          (active ? "text-foreground" : "text-foreground/55")
        }
      >
        {breakAfterSlashes(item.label)}
      </span>
    </button>
  );
}
