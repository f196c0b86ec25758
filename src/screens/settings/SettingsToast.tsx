import { Check, CircleAlert } from "lucide-react";
import type { Toast } from "./useSettingsToast";

/** The screen's toast: above the page, below the dialogs, never taking the pointer. */
export function SettingsToast({ toast }: { toast: Toast }) {
  const success = toast.tone === "success";
  return (
    <div
      role="status"
      className={
        "pointer-events-none fixed left-1/2 top-6 z-40 flex -translate-x-1/2 items-center gap-2 whitespace-nowrap rounded-2xl px-4 py-2 text-sm font-medium shadow-lg " +
        (success ? "bg-[#10b981] text-white" : "border border-black/[0.08] bg-white text-black")
      }
    >
      <span
        aria-hidden="true"
        className={
          "flex h-7 w-7 shrink-0 items-center justify-center rounded-full " +
          (success ? "bg-white/20" : "bg-[#F4C63D]")
        }
      >
        {success ? <Check size={16} /> : <CircleAlert size={16} className="text-white" />}
      </span>
      {toast.message}
    </div>
  );
}
