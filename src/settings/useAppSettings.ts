import { useContext } from "react";
import { AppSettingsContext, type AppSettingsContextValue } from "./AppSettingsContext";

export function useAppSettings(): AppSettingsContextValue {
  const context = useContext(AppSettingsContext);
  if (!context) throw new Error("useAppSettings must be used within AppSettingsProvider");
  return context;
}
