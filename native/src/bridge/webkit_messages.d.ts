// What the bridge script sees of the web view: the script message handlers of WebKitGTK, which
// settle each post with the native side's reply (shell/gtk/bridge.cpp).

/** A reply: the result's JSON text or the error text; with `rest`, the token of a long list's
 * later parts; with `more`, whether another part follows this one. */
export type Reply = { ok: string; rest?: string; more?: boolean } | { err: string; more?: boolean };

declare global {
  interface Window {
    webkit: {
      messageHandlers: Record<string, { postMessage(message: string): Promise<Reply> }>;
    };
  }
}
