import { useContext } from "react";
import { I18nContext, type I18nContextValue } from "./I18nContext";

export function useI18n(): I18nContextValue {
  const context = useContext(I18nContext);
  if (!context) throw new Error("useI18n must be used within I18nProvider");
  return context;
}
