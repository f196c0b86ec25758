import { describe, expect, it, vi } from "vitest";
import { appSettingsStorageKey, generateDisplayName, loadAppSettings } from "./appSettings";
import { digestPassword, newSalt, verifyPassword } from "./password";

const displayNamePattern = /^user_[0-9]{6,9}$/;
const digestForm = /^pbkdf2-sha256\$600000\$[A-Za-z0-9+/]{22}==\$[A-Za-z0-9+/]{43}=$/;

function store(item: unknown): void {
  localStorage.setItem(appSettingsStorageKey, typeof item === "string" ? item : JSON.stringify(item));
}

async function loadFrom(item: unknown) {
  if (item !== undefined) store(item);
  return loadAppSettings();
}

describe("loadAppSettings", () => {
  it.each([undefined, "", "{not json", "null", "[1,2]", "5", '"text"', "true"])(
    "starts a new record from %j",
    async (item) => {
      const settings = await loadFrom(item);
      expect(settings).toMatchObject({ textSize: 16, sendShortcut: "shift-enter", avatar: "" });
      expect(settings.displayName).toMatch(displayNamePattern);
      expect(settings.secondaryPasswordDigest).toMatch(digestForm);
      expect(
        await verifyPassword("2946", settings.secondaryPasswordSalt, settings.secondaryPasswordDigest),
      ).toBe(true);
    },
  );

  it.each([
    [{ textSize: 15 }, { textSize: 16 }],
    [{ textSize: "18" }, { textSize: 16 }],
    ['{"textSize":18.0}', { textSize: 18 }],
    [{ textSize: 24, sendShortcut: "enter" }, { textSize: 24, sendShortcut: "enter" }],
    [{ sendShortcut: "Enter" }, { sendShortcut: "shift-enter" }],
    [{ avatar: 5 }, { avatar: "" }],
    [{ avatar: "data:image/png;base64,AA==" }, { avatar: "data:image/png;base64,AA==" }],
    [{ displayName: " " }, { displayName: " " }],
  ])("takes each field alone from %j", async (item, expected) => {
    const settings = await loadFrom(item);
    expect(settings).toMatchObject(expected);
    expect(Object.keys(settings)).toEqual([
      "textSize",
      "sendShortcut",
      "avatar",
      "displayName",
      "secondaryPasswordSalt",
      "secondaryPasswordDigest",
    ]);
  });

  it.each([{ displayName: "" }, { displayName: 7 }, {}])("generates a display name for %j", async (item) => {
    expect((await loadFrom(item)).displayName).toMatch(displayNamePattern);
  });

  it("keeps a stored pair of the written form as it is", async () => {
    const salt = newSalt();
    const digest = await digestPassword("1111", salt, 1000);
    const settings = await loadFrom({ secondaryPasswordSalt: salt, secondaryPasswordDigest: digest, secondaryPassword: "2222" });
    expect(settings.secondaryPasswordSalt).toBe(salt);
    expect(settings.secondaryPasswordDigest).toBe(digest);
    expect(await verifyPassword("1111", salt, digest)).toBe(true);
  });

  it.each([
    [{ secondaryPassword: "1234" }, "1234"],
    [{ secondaryPassword: "12345" }, "2946"],
    [{ secondaryPassword: "12a4" }, "2946"],
    [{ secondaryPassword: 1234 }, "2946"],
    [{ secondaryPassword: "١٢٣٤" }, "2946"],
    [{ secondaryPasswordSalt: "short", secondaryPasswordDigest: "pbkdf2-sha256$1$short$x", secondaryPassword: "4321" }, "4321"],
    [{ secondaryPasswordSalt: 5, secondaryPasswordDigest: "" }, "2946"],
  ])("from %j the password becomes %s", async (item, password) => {
    const settings = await loadFrom(item);
    const { secondaryPasswordSalt: salt, secondaryPasswordDigest: digest } = settings;
    expect(digest).toMatch(digestForm);
    expect(await verifyPassword(password, salt, digest)).toBe(true);
    expect(await verifyPassword(password === "2946" ? "1234" : "2946", salt, digest)).toBe(false);
  });

  it("refuses a pair whose digest was made under another salt", async () => {
    const digest = await digestPassword("1111", newSalt(), 1000);
    const settings = await loadFrom({ secondaryPasswordSalt: newSalt(), secondaryPasswordDigest: digest });
    expect(settings.secondaryPasswordDigest).not.toBe(digest);
    expect(await verifyPassword("2946", settings.secondaryPasswordSalt, settings.secondaryPasswordDigest)).toBe(true);
  });
});

describe("password digests", () => {
  it("differ per salt and verify only the right password under their own parameters", async () => {
    const [a, b] = [newSalt(), newSalt()];
    expect(a).not.toBe(b);
    const digest = await digestPassword("0000", a, 2000);
    expect(digest.startsWith(`pbkdf2-sha256$2000$${a}$`)).toBe(true);
    expect(await digestPassword("0000", b, 2000)).not.toBe(digest);
    expect(await verifyPassword("0000", a, digest)).toBe(true);
    expect(await verifyPassword("0001", a, digest)).toBe(false);
    expect(await verifyPassword("0000", b, digest)).toBe(false);
    expect(await verifyPassword("0000", a, "garbage")).toBe(false);
  });
});

describe("generateDisplayName", () => {
  it.each([
    [0, "user_000000"],
    [0.999, "user_999999999"],
  ])("with every draw %d gives %s", (r, expected) => {
    vi.spyOn(Math, "random").mockReturnValue(r);
    expect(generateDisplayName()).toBe(expected);
  });
});
