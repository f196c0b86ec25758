import { Pencil } from "lucide-react";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";

/** The display name, cut to fit, and the button that opens its dialog. */
export function DisplayNameControl({ onEdit }: { onEdit: () => void }) {
  const { t } = useI18n();
  const { displayName } = useAppSettings();
  return (
    <div className="flex min-w-0 items-center gap-2">
      <span className="max-w-[180px] truncate text-sm">{displayName}</span>
      <button
        type="button"
        aria-label={t("editNicknameTitle")}
        onClick={onEdit}
        className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full hover:bg-black/5"
      >
        <Pencil size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
