/** The call function that the native shell places in the page's global scope. */
export interface QuillnestBridge {
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    quillnestBridge?: QuillnestBridge;
  }
}

/** The rejection of every call made where the page runs outside the native shell. */
export const noBridgeError = "Quillnest bridge is not available";

// A UTF-16 surrogate without its partner: a high one not followed by a low one, or a low one not
// preceded by a high one. Such a text (pasted broken text, a string cut inside an emoji) has no
// UTF-8 form, and the native side refuses the whole message that carries it.
const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
const loneSurrogates = new RegExp(loneSurrogate.source, "g");

/** The text with each lone surrogate replaced by U+FFFD, as `String.prototype.toWellFormed` does. */
export function toWellFormed(text: string): string {
  return loneSurrogate.test(text) ? text.replace(loneSurrogates, "\uFFFD") : text;
}

/**
 * The value with every text in it well-formed: plain objects and arrays are walked, and copied
 * only where a text changes; anything else (raw bytes among them) is passed on as it is.
 */
function wellFormedValue(value: unknown): unknown {
  if (typeof value === "string") return toWellFormed(value);
  if (Array.isArray(value)) {
    const items = value.map(wellFormedValue);
    return items.some((item, i) => item !== value[i]) ? items : value;
  }
  if (value !== null && typeof value === "object" && Object.getPrototypeOf(value) === Object.prototype) {
    const record = value as Record<string, unknown>;
    let copy: Record<string, unknown> | null = null;
    for (const [key, item] of Object.entries(record)) {
      const mended = wellFormedValue(item);
      if (mended !== item) (copy ??= { ...record })[key] = mended;
    }
    return copy ?? value;
  }
  return value;
}

/**
 * Sends one named command with its argument object to the native side. Resolves with the
 * command's decoded JSON result (null for a command that returns nothing) and rejects with the
 * error text the native side gives, unchanged. Every text goes out well-formed (`toWellFormed`),
 * so a note holding a lone surrogate is stored with U+FFFD in its place rather than refused.
 */
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = typeof window === "undefined" ? undefined : window.quillnestBridge;
  if (!bridge || typeof bridge.invoke !== "function") {
    return Promise.reject(noBridgeError);
  }
  return bridge.invoke(toWellFormed(name), wellFormedValue(args) as Record<string, unknown>) as Promise<T>;
}
