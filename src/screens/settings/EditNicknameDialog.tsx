import { useEffect, useRef, useState, type FormEvent } from "react";
import { DialogLayer, dialogCancelClass, dialogConfirmClass } from "./DialogLayer";

/** Longest display name, counted as the input's length limit counts (UTF-16 code units). */
export const longestDisplayName = 30;

/** The name to save, or null when only blanks were typed. */
export function nameToSave(text: string): string | null {
  const name = text.trim();
  return name === "" ? null : name;
}

interface EditNicknameDialogProps {
  currentName: string;
  onConfirm: (name: string) => void;
  onCancel: () => void;
  titleLabel: string;
  placeholderLabel: string;
  confirmLabel: string;
  cancelLabel: string;
}

export function EditNicknameDialog({
  currentName,
  onConfirm,
  onCancel,
  titleLabel,
  placeholderLabel,
  confirmLabel,
  cancelLabel,
}: EditNicknameDialogProps) {
  const [nameText, setNameText] = useState(currentName);
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    inputRef.current?.focus();
    inputRef.current?.select();
  }, []);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const name = nameToSave(nameText);
    if (name !== null) onConfirm(name);
  };

  return (
    <DialogLayer>
      <form
        onSubmit={submit}
        aria-label={titleLabel}
        className="flex min-w-[320px] flex-col gap-4 rounded-2xl border border-black/10 bg-surface p-5 text-foreground shadow-2xl"
      >
        <h2 className="text-lg font-semibold">{titleLabel}</h2>
        <input
          ref={inputRef}
          type="text"
          value={nameText}
          maxLength={longestDisplayName}
          placeholder={placeholderLabel}
          onChange={(event) => setNameText(event.target.value)}
          className="rounded-xl border border-black/10 bg-background px-3 py-2 text-sm outline-none focus:border-primary"
        />
        <div className="flex justify-end gap-3">
          <button type="button" onClick={onCancel} className={dialogCancelClass}>
            {cancelLabel}
          </button>
          <button type="submit" className={dialogConfirmClass}>
            {confirmLabel}
          </button>
        </div>
      </form>
    </DialogLayer>
  );
}
