import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";
import { AvatarCropDialog } from "./AvatarCropDialog";
import { EditNicknameDialog } from "./EditNicknameDialog";

export interface ProfileDialogs {
  /** Reads the chosen file and opens the crop dialog on it (not once the screen has gone). */
  chooseAvatarFile(file: File): void;
  openNicknameDialog(): void;
  /** The open dialog, if any, to draw over the screen. */
  dialogs: ReactNode;
}

/** The settings screen's state behind the two profile dialogs, and the dialogs themselves. */
export function useProfileDialogs(): ProfileDialogs {
  const { t } = useI18n();
  const { displayName, setAvatar, setDisplayName } = useAppSettings();
  const [cropImageSrc, setCropImageSrc] = useState<string | null>(null);
  const [nicknameDialogOpen, setNicknameDialogOpen] = useState(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const chooseAvatarFile = useCallback((file: File) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (mounted.current && typeof reader.result === "string") setCropImageSrc(reader.result);
    };
    reader.readAsDataURL(file);
  }, []);

  const openNicknameDialog = useCallback(() => setNicknameDialogOpen(true), []);

  const dialogs = (
    <>
      {cropImageSrc !== null && (
        <AvatarCropDialog
          key={cropImageSrc}
          imageSrc={cropImageSrc}
          titleLabel={t("avatarCropTitle")}
          confirmLabel={t("avatarCropConfirm")}
          cancelLabel={t("avatarCropCancel")}
          unreadableLabel={t("avatarCropUnreadable")}
          onConfirm={(png) => {
            setAvatar(png);
            setCropImageSrc(null);
          }}
          onCancel={() => setCropImageSrc(null)}
        />
      )}
      {nicknameDialogOpen && (
        <EditNicknameDialog
          currentName={displayName}
          titleLabel={t("editNicknameTitle")}
          placeholderLabel={t("editNicknamePlaceholder")}
          confirmLabel={t("editNicknameConfirm")}
          cancelLabel={t("editNicknameCancel")}
          onConfirm={(name) => {
            setDisplayName(name);
            setNicknameDialogOpen(false);
          }}
          onCancel={() => setNicknameDialogOpen(false)}
        />
      )}
    </>
  );

  return { chooseAvatarFile, openNicknameDialog, dialogs };
}
