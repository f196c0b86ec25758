import { Check } from "lucide-react";

interface CheckOptionProps {
  checked: boolean;
  label: string;
  onClick: () => void;
}

/** A button drawn as a check box with its label. */
export function CheckOption({ checked, label, onClick }: CheckOptionProps) {
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={checked}
      onClick={onClick}
      className={`flex items-center gap-2 rounded-lg px-2 py-1 text-sm text-foreground ${checked ? "" : "hover:bg-black/5"}`}
    >
      <span
        className={`flex h-4 w-4 items-center justify-center rounded border ${
          checked ? "border-primary bg-primary text-white" : "border-black/15 bg-background text-transparent dark:border-white/25"
        }`}
      >
        <Check size={12} aria-hidden="true" />
      </span>
      {label}
    </button>
  );
}
