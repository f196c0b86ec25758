import { useLayoutEffect, useRef } from "react";
import { scrollingAncestor } from "../../lists";

/** The top and bottom of a box on screen, in CSS pixels. */
export interface Span {
  top: number;
  bottom: number;
}

/**
 * Whether a menu opens upwards: only when, opened downwards, it would run past the bottom of the
 * visible area and it fits above, or is cut less there.
 */
export function opensUpward(area: Span, below: Span, above: Span): boolean {
  const cutBelow = below.bottom - area.bottom;
  if (cutBelow <= 0) return false;
  const cutAbove = area.top - above.top;
  return cutAbove < cutBelow;
}

/**
 * A card's menu opens under its button, or above it when the visible part of the list has no room
 * below: there it would sit behind what follows the list (the quick-save box) and make the list
 * taller, so that it could only be reached by scrolling. Measured each time the menu opens
 * (`open` becomes true with the menu's element given the ref), before it is painted. The menu is
 * turned by its `data-upward` attribute, which its classes style; the attribute is set on the
 * element directly, so a turned menu costs no second render.
 */
export function useMenuPlacement<T extends HTMLElement>(open: boolean) {
  const ref = useRef<T>(null);
  useLayoutEffect(() => {
    const menu = ref.current;
    const box = open && menu && scrollingAncestor(menu);
    if (!menu || !box) return;
    const outer = box.getBoundingClientRect();
    const top = outer.top + box.clientTop;
    const area = { top, bottom: top + box.clientHeight };
    const below = menu.getBoundingClientRect();
    if (below.bottom <= area.bottom) return;
    menu.dataset.upward = "";
    if (!opensUpward(area, below, menu.getBoundingClientRect())) delete menu.dataset.upward;
  }, [open]);
  return ref;
}
