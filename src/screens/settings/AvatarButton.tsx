import { Camera } from "lucide-react";
import { useRef, type ChangeEvent } from "react";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";

// Shown in the button while no picture is chosen.
const noAvatarEmoji = "🧠";

/** File types offered by the chooser: a hint to it, not a check. */
export const avatarFileTypes = ".png,.jpg,.jpeg";

/**
 * The avatar row's button: the chosen picture, or the emoji, under a camera veil on hover. It
 * opens the file chooser of its hidden input and hands over the file chosen.
 */
export function AvatarButton({ onFile }: { onFile: (file: File) => void }) {
  const { t } = useI18n();
  const { avatar } = useAppSettings();
  const inputRef = useRef<HTMLInputElement>(null);

  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Cleared at once, so that choosing the same file again is a change too.
    event.target.value = "";
    if (file) onFile(file);
  };

  return (
    <>
      <button
        type="button"
        aria-label={t("settingsAvatar")}
        onClick={() => inputRef.current?.click()}
        className="group relative flex h-12 w-12 shrink-0 items-center justify-center overflow-hidden rounded-full border border-primary bg-primary/10 shadow-sm"
      >
        {avatar ? (
          <img src={avatar} alt="avatar" className="h-full w-full object-cover" />
        ) : (
          <span aria-hidden="true" className="text-2xl">
            {noAvatarEmoji}
          </span>
        )}
        <span
          aria-hidden="true"
          className="absolute inset-0 flex items-center justify-center bg-black/40 opacity-0 transition-opacity group-hover:opacity-100"
        >
          <Camera size={20} className="text-white/90" />
        </span>
      </button>
      <input ref={inputRef} type="file" accept={avatarFileTypes} onChange={onChange} hidden tabIndex={-1} />
    </>
  );
}
