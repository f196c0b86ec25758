import type { KeyboardEvent } from "react";

/**
 * Whether a key press belongs to an input method's composition, such as the Enter that picks a
 * Chinese or Japanese candidate. WebKit reports that Enter with key code 229 and, after the
 * composition has ended, without the isComposing flag, so both are looked at.
 */
export function isComposingKey(event: KeyboardEvent): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}
