import type { ReactNode } from "react";

// The two profile dialogs' buttons, alike in both.
export const dialogCancelClass =
  "rounded-xl border border-black/10 bg-background px-4 py-2 text-sm text-foreground hover:bg-black/5";
export const dialogConfirmClass =
  "rounded-xl bg-primary px-4 py-2 text-sm text-white disabled:cursor-not-allowed disabled:opacity-50";

/**
 * The veil under a profile dialog: it covers the whole window, the rail included, so nothing
 * else can be clicked while the dialog is open. Neither a key nor a click on it closes the dialog.
 */
export function DialogLayer({ children }: { children: ReactNode }) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4" role="presentation">
      {children}
    </div>
  );
}
