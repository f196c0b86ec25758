import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { clampSidebarWidth, loadSidebarWidth, saveSidebarWidth } from "./sidebarWidth";

export interface SidebarWidth {
  /** The row holding sidebar, divider and main column: the room the width is fitted to. */
  containerRef: RefObject<HTMLDivElement | null>;
  width: number;
  dragging: boolean;
  startDrag: () => void;
}

/**
 * The snippets sidebar's width: the stored value fitted to the room there is whenever the screen
 * is shown and on every window resize, dragged by the divider, and stored at every change.
 */
export function useSidebarWidth(): SidebarWidth {
  const [width, setWidth] = useState(loadSidebarWidth);
  const [dragging, setDragging] = useState(false);
  const containerRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    saveSidebarWidth(width);
  }, [width]);

  const fitToContainer = useCallback((next: (current: number) => number) => {
    const container = containerRef.current;
    if (!container) return;
    const bounds = container.getBoundingClientRect();
    setWidth((current) => clampSidebarWidth(next(current), bounds.width));
  }, []);

  // Fitting at mount also covers a window resized while another view was shown.
  useLayoutEffect(() => {
    const fit = () => fitToContainer((current) => current);
    fit();
    window.addEventListener("resize", fit);
    return () => window.removeEventListener("resize", fit);
  }, [fitToContainer]);

  useEffect(() => {
    if (!dragging) return;
    const body = document.body.style;
    body.cursor = "col-resize";
    body.userSelect = "none";
    const follow = (event: MouseEvent) => {
      const left = containerRef.current?.getBoundingClientRect().left ?? 0;
      fitToContainer(() => event.clientX - left);
    };
    const stop = () => setDragging(false);
    window.addEventListener("mousemove", follow);
    window.addEventListener("mouseup", stop);
    return () => {
      body.cursor = "";
      body.userSelect = "";
      window.removeEventListener("mousemove", follow);
      window.removeEventListener("mouseup", stop);
    };
  }, [dragging, fitToContainer]);

  const startDrag = useCallback(() => setDragging(true), []);
  return { containerRef, width, dragging, startDrag };
}
