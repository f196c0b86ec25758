import { describe, expect, it } from "vitest";

describe("test environment", () => {
  it("offers web crypto, a clipboard and a fixed time zone", async () => {
    expect(crypto.randomUUID()).toMatch(/^[0-9a-f-]{36}$/);
    const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode("x"));
    expect(digest.byteLength).toBe(32);
    await navigator.clipboard.writeText("copied");
    expect(await navigator.clipboard.readText()).toBe("copied");
    expect(new Date(0).getHours()).toBe(0);
  });
});
