import { useI18n } from "../../i18n";

interface SnippetEditorProps {
  text: string;
  onChange: (text: string) => void;
  onCancel: () => void;
  onSave: () => void;
}

/** The card's inline editor; Enter is a line break like in any text box. */
export function SnippetEditor({ text, onChange, onCancel, onSave }: SnippetEditorProps) {
  const { t } = useI18n();
  // Clear of the hover toolbar (see the card's text), which reaches 152 pixels in from the card's edge.
  return (
    <div className="pr-[144px]">
      <textarea
        value={text}
        onChange={(event) => onChange(event.target.value)}
        rows={4}
        className="block w-full rounded-2xl border border-black/10 bg-background/80 px-3 py-2 text-[length:var(--note-text-size)] outline-none focus:border-primary"
      />
      <div className="mt-2 flex justify-end gap-2">
        <button
          type="button"
          onClick={onCancel}
          className="rounded-xl border border-black/10 px-3 py-1.5 text-[11px] text-foreground/70"
        >
          {t("snippetCancel")}
        </button>
        <button
          type="button"
          onClick={onSave}
          className="rounded-xl bg-primary px-3 py-1.5 text-[11px] text-primary-foreground shadow-sm"
        >
          {t("snippetSave")}
        </button>
      </div>
    </div>
  );
}
