import { useCallback, useEffect, useRef, useState } from "react";

export type ToastTone = "warning" | "success";

export interface Toast {
  message: string;
  tone: ToastTone;
}

export type ShowToast = (message: string, tone: ToastTone) => void;

/** How long each toast stays, counted from its own start. */
export const toastDurationMs = 2600;

/** One toast at a time: a newer one replaces the older at once and restarts the timer. */
export function useSettingsToast(): { toast: Toast | null; showToast: ShowToast } {
  const [toast, setToast] = useState<Toast | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const showToast = useCallback<ShowToast>((message, tone) => {
    clearTimeout(timer.current);
    setToast({ message, tone });
    timer.current = setTimeout(() => setToast(null), toastDurationMs);
  }, []);

  useEffect(() => () => clearTimeout(timer.current), []);
  return { toast, showToast };
}
