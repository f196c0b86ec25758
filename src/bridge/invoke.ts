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

/**
 * Sends one named command with its argument object to the native side. Resolves with the
 * command's decoded JSON result (null for a command that returns nothing) and rejects with the
 * error text the native side gives, unchanged.
 */
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = typeof window === "undefined" ? undefined : window.quillnestBridge;
  if (!bridge || typeof bridge.invoke !== "function") {
    return Promise.reject(noBridgeError);
  }
  return bridge.invoke(name, args) as Promise<T>;
}
