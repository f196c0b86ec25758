// Test environment: jsdom lacks parts of the secure-context platform the page relies on.
import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { webcrypto } from "node:crypto";
import { afterEach } from "vitest";

if (!globalThis.crypto?.subtle || typeof globalThis.crypto.randomUUID !== "function") {
  Object.defineProperty(globalThis, "crypto", { value: webcrypto, configurable: true });
}

/** A clipboard that keeps the last plain text written, readable back by tests. */
class FakeClipboard {
  text = "";
  async writeText(value: string): Promise<void> {
    this.text = String(value);
  }
  async readText(): Promise<string> {
    return this.text;
  }
}

if (!navigator.clipboard) {
  Object.defineProperty(navigator, "clipboard", { value: new FakeClipboard(), configurable: true });
}

afterEach(() => {
  cleanup();
  localStorage.clear();
  delete (window as { quillnestBridge?: unknown }).quillnestBridge;
});
