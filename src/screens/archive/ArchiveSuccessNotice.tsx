import { CircleAlert } from "lucide-react";

/** Fixed at the top of the window, never taking clicks; white with dark text in both themes, so it reads on dark too. */
export function ArchiveSuccessNotice({ text }: { text: string }) {
  return (
    <div
      role="status"
      className="pointer-events-none fixed left-1/2 top-6 z-40 flex -translate-x-1/2 items-center gap-2 rounded-2xl border border-[#fde68a] bg-white px-4 py-3 shadow-lg"
    >
      <CircleAlert size={16} aria-hidden="true" className="text-[#f59e0b]" />
      <span className="text-sm font-medium text-[#0f172a]">{text}</span>
    </div>
  );
}
