import { SendHorizontal } from "lucide-react";
import { useRef, useState, type KeyboardEvent } from "react";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";
import { useSnippetStore } from "../../store";
import { isComposingKey } from "./composition";

/** Whether a key press is the chord that sends under the given setting. */
export function isSendChord(event: { key: string; shiftKey: boolean }, sendShortcut: string): boolean {
  return event.key === "Enter" && event.shiftKey === (sendShortcut === "shift-enter");
}

/**
 * What the box holds once `sent` has been saved, given what it holds now: the text typed after
 * the sent text, or everything when the sent text was changed meanwhile, so no typing is lost.
 */
export function textAfterSave(current: string, sent: string): string {
  const start = current.length - current.trimStart().length;
  if (!current.startsWith(sent, start)) return current;
  const rest = current.slice(start + sent.length);
  return rest.trim() === "" ? "" : rest;
}

/** The box at the bottom of the snippets screen: the one place where new snippets are written. */
export function QuickSaveBox() {
  const { t } = useI18n();
  const { sendShortcut, textSize } = useAppSettings();
  const addSnippetFromText = useSnippetStore((state) => state.addSnippetFromText);
  // The box keeps its own text and the screen only whether it is blank: a box whose text is React
  // state is drawn again at every key, and its text copied into the element's default value, which
  // made a fast typist's keys queue up behind the page.
  const box = useRef<HTMLTextAreaElement>(null);
  const [blank, setBlank] = useState(true);

  // A failed save rejects out of here before the box is changed, so the text stays for a retry.
  // The user may go on typing while the save is in flight: only the sent text leaves the box.
  const send = async () => {
    const element = box.current;
    const content = element ? element.value.trim() : "";
    if (!element || content === "") return;
    await addSnippetFromText(content);
    element.value = textAfterSave(element.value, content);
    setBlank(element.value.trim() === "");
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter that confirms an input method's candidate belongs to the input method, not to sending.
    if (isComposingKey(event) || !isSendChord(event, sendShortcut)) return;
    event.preventDefault();
    void send();
  };

  // The box's size never follows its text (two rows, scrolled within), so it is contained: a key
  // then lays out the box alone, where it made the web view lay out the page around it, and a
  // burst of keys took twice as long as in a page of its own.
  return (
    <div className="border-t border-black/5 bg-surface/80 px-5 py-4">
      <div className="flex items-end gap-3">
        <textarea
          ref={box}
          onChange={(event) => setBlank(event.target.value.trim() === "")}
          onKeyDown={onKeyDown}
          placeholder={t("inputPlaceholder")}
          rows={2}
          style={{ fontSize: textSize }}
          className="max-h-32 min-h-[52px] flex-1 [contain:size_layout] resize-none rounded-2xl border border-black/5 bg-background/80 p-3 outline-none focus:border-primary"
        />
        <button
          type="button"
          disabled={blank}
          onClick={() => void send()}
          className="flex h-11 w-11 shrink-0 items-center justify-center rounded-full bg-primary text-primary-foreground shadow-sm transition-opacity duration-150 disabled:cursor-not-allowed disabled:opacity-40"
        >
          <SendHorizontal size={16} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
