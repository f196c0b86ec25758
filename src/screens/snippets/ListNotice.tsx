/** A notice in place of the list's cards (loading, nothing to show), with its own padding. */
export function ListNotice({ children, wide }: { children: string; wide?: boolean }) {
  return (
    <div className="flex justify-center px-5 py-6">
      <div
        className={
          "rounded-[24px] border border-dashed border-black/10 bg-background/70 px-6 py-12 text-center text-foreground/60 " +
          (wide ? "max-w-md text-sm leading-6 shadow-sm" : "text-xs")
        }
      >
        {children}
      </div>
    </div>
  );
}
