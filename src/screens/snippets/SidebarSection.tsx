import { ChevronDown, ChevronRight, Plus, type LucideIcon } from "lucide-react";
import { useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { isComposingKey } from "./composition";

interface SidebarSectionProps {
  title: string;
  createIcon: LucideIcon;
  createLabel: string;
  placeholder: string;
  /** Shown while the list is empty; none when an empty list would not be the truth. */
  emptyText?: string;
  /** Creates the named item; resolves once it has been saved, or ignored by the store. */
  onCreate: (name: string) => Promise<void>;
  children: ReactNode[];
}

/** A folding list of the sidebar with its own small create form. */
export function SidebarSection({
  title,
  createIcon: CreateIcon,
  createLabel,
  placeholder,
  emptyText,
  onCreate,
  children,
}: SidebarSectionProps) {
  const [open, setOpen] = useState(true);
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState("");
  // Set by the create button when it opens the row, so that what the user types next goes into
  // the new input; a row shown again by reopening the section leaves the focus where it is.
  const focusInput = useRef(false);

  const submit = async () => {
    const trimmed = name.trim();
    if (trimmed === "") return;
    await onCreate(trimmed);
    setName("");
    setCreating(false);
    setOpen(true);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter" || isComposingKey(event)) return;
    event.preventDefault();
    void submit();
  };

  const Chevron = open ? ChevronDown : ChevronRight;
  return (
    <section>
      <div className="mb-2 flex items-center gap-1">
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setOpen((value) => !value)}
          className="flex min-w-0 flex-1 items-center gap-1 rounded-xl px-2 py-1.5 text-left text-[11px] uppercase tracking-wide text-foreground/55 hover:bg-black/5"
        >
          <Chevron size={12} aria-hidden="true" />
          <span className="truncate">{title}</span>
        </button>
        <button
          type="button"
          title={createLabel}
          onClick={() => {
            focusInput.current = !creating;
            setCreating((value) => !value);
            setOpen(true);
          }}
          className="flex h-7 w-7 shrink-0 items-center justify-center rounded-xl text-foreground/55 hover:bg-black/5 hover:text-foreground/85"
        >
          <CreateIcon size={14} aria-hidden="true" />
        </button>
      </div>
      {open && (
        <div className="flex flex-col gap-1">
          {creating && (
            <div className="flex items-center gap-1 rounded-2xl border border-black/5 bg-background/80 p-1.5">
              <input
                ref={(input) => {
                  if (input && focusInput.current) {
                    focusInput.current = false;
                    input.focus();
                  }
                }}
                value={name}
                onChange={(event) => setName(event.target.value)}
                onKeyDown={onKeyDown}
                placeholder={placeholder}
                className="min-w-0 flex-1 bg-transparent px-2 py-1 text-[11px] outline-none"
              />
              <button
                type="button"
                disabled={name.trim() === ""}
                onClick={() => void submit()}
                className="flex h-7 w-7 shrink-0 items-center justify-center rounded-xl text-primary hover:bg-primary/10 disabled:opacity-40"
              >
                <Plus size={14} aria-hidden="true" />
              </button>
            </div>
          )}
          {children}
          {children.length === 0 && emptyText && <p className="px-3 py-1 text-[11px] text-foreground/45">{emptyText}</p>}
        </div>
      )}
    </section>
  );
}
