import { Camera } from "lucide-react";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";

// Shown in the button while no picture is chosen.
const noAvatarEmoji = "🧠";

/** The avatar row's button: the chosen picture, or the emoji, under a camera veil on hover. */
export function AvatarButton({ onClick }: { onClick?: () => void }) {
  const { t } = useI18n();
  const { avatar } = useAppSettings();
  return (
    <button
      type="button"
      aria-label={t("settingsAvatar")}
      onClick={onClick}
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
  );
}
