import { useCallback, useEffect, useRef, useState } from "react";

/** How long the notice stays after the last success. */
export const successNoticeMs = 2200;

/**
 * The success notice: each announcement hides it and shows it again on the next turn, so a
 * success while it is shown starts it afresh. The value is the showing's number (a new one each
 * time, so the hide timer restarts even if hiding and showing land in one render), or null.
 */
export function useSuccessNotice(): { shown: number | null; announce: () => void } {
  const [shown, setShown] = useState<number | null>(null);
  const count = useRef(0);
  const showTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const announce = useCallback(() => {
    setShown(null);
    clearTimeout(showTimer.current);
    showTimer.current = setTimeout(() => setShown((count.current += 1)), 0);
  }, []);

  useEffect(() => {
    if (shown === null) return;
    const hide = setTimeout(() => setShown(null), successNoticeMs);
    return () => clearTimeout(hide);
  }, [shown]);

  useEffect(() => () => clearTimeout(showTimer.current), []);
  return { shown, announce };
}
