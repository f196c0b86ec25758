interface HistoryTabProps {
  active: boolean;
  label: string;
  onClick: () => void;
}

export function HistoryTab({ active, label, onClick }: HistoryTabProps) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      onClick={onClick}
      className={`text-sm ${active ? "text-primary" : "text-foreground"}`}
    >
      {label}
    </button>
  );
}
