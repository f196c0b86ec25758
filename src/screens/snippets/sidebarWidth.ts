// Width of the snippets sidebar: stored in local storage, kept inside bounds that leave the main
// column (divider included) at least minMainWidth pixels.

export const sidebarWidthStorageKey = "quillnest.snippets-sidebar-width";
export const minSidebarWidth = 220;
export const maxSidebarWidth = 420;
export const minMainWidth = 360;
export const defaultSidebarWidth = 256;

/** The width brought into bounds for a container of the given width; the lower bound wins. */
export function clampSidebarWidth(width: number, containerWidth: number): number {
  const upper = Math.max(minSidebarWidth, Math.min(maxSidebarWidth, containerWidth - minMainWidth));
  return Math.min(Math.max(width, minSidebarWidth), upper);
}

/** The stored width, or the default when nothing usable is stored. Not clamped: the frame fits it. */
export function loadSidebarWidth(): number {
  let stored: string | null = null;
  try {
    stored = localStorage.getItem(sidebarWidthStorageKey);
  } catch {
    return defaultSidebarWidth;
  }
  if (!stored) return defaultSidebarWidth;
  const width = Number(stored);
  return Number.isFinite(width) ? width : defaultSidebarWidth;
}

export function saveSidebarWidth(width: number): void {
  try {
    localStorage.setItem(sidebarWidthStorageKey, String(width));
  } catch {
    // A full or refused storage keeps the width for this session only.
  }
}
