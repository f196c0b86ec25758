import { Archive, Compass, FileText, Settings } from "lucide-react";
import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";
import { AppRailItem, type AppRailEntry, type AppView } from "./AppRailItem";

interface AppRailProps {
  activeView: AppView;
  onChange: (view: AppView) => void;
}

// The two letters shown in the avatar circle until the user picks a picture.
const avatarInitials = "QN";

export function AppRail({ activeView, onChange }: AppRailProps) {
  const { t } = useI18n();
  const { avatar, displayName } = useAppSettings();

  const top: AppRailEntry[] = [
    { key: "snippets", label: t("appRailSnippets"), icon: FileText },
    { key: "discovery", label: t("appRailDiscovery"), icon: Compass },
  ];
  const bottom: AppRailEntry[] = [
    { key: "archive", label: t("appRailArchivedDeleted"), icon: Archive },
    { key: "settings", label: t("appRailSettings"), icon: Settings },
  ];
  const renderItem = (item: AppRailEntry) => (
    <AppRailItem key={item.key} item={item} active={item.key === activeView} onClick={() => onChange(item.key)} />
  );

  return (
    <nav className="w-20 shrink-0 border-r border-black/5 bg-surface px-[10px] py-4">
      <div className="flex h-full flex-col">
        <div className="mx-auto mb-6 flex h-11 w-11 items-center justify-center overflow-hidden rounded-full border border-primary bg-primary/10 shadow-sm">
          {avatar ? (
            <img src={avatar} alt={displayName} className="h-full w-full object-cover" />
          ) : (
            <span className="text-sm font-semibold text-primary">{avatarInitials}</span>
          )}
        </div>
        <div className="flex flex-col gap-1.5">{top.map(renderItem)}</div>
        <div className="mt-auto flex flex-col gap-1.5">{bottom.map(renderItem)}</div>
      </div>
    </nav>
  );
}
