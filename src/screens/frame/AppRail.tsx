import { useI18n } from "../../i18n";
import { useAppSettings } from "../../settings";
import { AppRailItem } from "./AppRailItem";
import { views, type AppView } from "./views";

interface AppRailProps {
  activeView: AppView;
  onChange: (view: AppView) => void;
}

// The two letters shown in the avatar circle until the user picks a picture.
const avatarInitials = "QN";

export function AppRail({ activeView, onChange }: AppRailProps) {
  const { t } = useI18n();
  const { avatar, displayName } = useAppSettings();

  const renderItems = (place: (typeof views)[number]["place"]) =>
    views
      .filter((row) => row.place === place)
      .map((row) => (
        <AppRailItem
          key={row.view}
          item={{ key: row.view, label: t(row.label), icon: row.icon }}
          active={row.view === activeView}
          onClick={() => onChange(row.view)}
        />
      ));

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
        <div className="flex flex-col gap-1.5">{renderItems("top")}</div>
        <div className="mt-auto flex flex-col gap-1.5">{renderItems("foot")}</div>
      </div>
    </nav>
  );
}
