// Journeys through the settings pages: the built page in Chromium on the real native core.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { findHarness, repoRoot } from "./lib/ipc.mjs";
import { serveDirectory } from "./lib/server.mjs";
import { openPage as openSessionPage, sessions } from "./lib/session.mjs";
import { eventually, workspace } from "./lib/workspace.mjs";

const harnessBinary = findHarness();
const outDir = join(repoRoot, "e2e/out");
const journey = { timeout: 120_000 };

describe("settings pages in the browser", { skip: harnessBinary ? false : "quillnest-ipc not built" }, () => {
  let server;
  const worlds = sessions(harnessBinary);

  /** A page on a fresh data directory; `close` also checks that the page threw nothing. */
  async function openPage() {
    const session = worlds.fresh();
    const { chromium, page, errors } = await openSessionPage(server.url, session);
    const close = async () => {
      assert.deepEqual(errors, []);
      await chromium.close();
      await session.harness.stop();
    };
    return { home: session.home, page, close };
  }

  const rail = (page, label) => page.getByRole("navigation").getByRole("button", { name: label, exact: true });
  const row = (page, label) => page.getByRole("button", { name: label, exact: true });
  async function openSettings(page, rowLabel) {
    await rail(page, "Settings").click();
    if (rowLabel) await row(page, rowLabel).click();
  }
  /** The four result tiles of the export page as caption → value. */
  async function exportTiles(page) {
    const box = page.getByRole("heading", { name: "Latest export" }).locator("xpath=..");
    await box.waitFor();
    const texts = await box.locator("div > div > p").allTextContents();
    return Object.fromEntries([0, 2, 4, 6].map((i) => [texts[i], texts[i + 1]]));
  }

  before(async () => {
    mkdirSync(outDir, { recursive: true });
    server = await serveDirectory(join(repoRoot, "dist"));
  });

  after(async () => {
    await server?.close();
    await worlds.cleanup();
  });

  test("export writes the file the page names, with the counts it shows", journey, async () => {
    const { home, page, close } = await openPage();
    const ws = workspace(page);
    await page.getByTitle("Create folder").click();
    await page.getByPlaceholder("New folder").fill("Trips");
    await page.getByPlaceholder("New folder").press("Enter");
    await ws.saveSnippet("Pack the tent #camping");
    await ws.saveSnippet("Book the ferry");

    await openSettings(page, "Export Notes");
    await page.getByRole("button", { name: "Export now" }).click();
    await page.getByText("HTML export completed.").waitFor();
    const tiles = await exportTiles(page);
    assert.match(tiles.File, /^quillnest-export-\d+\.html$/);
    assert.ok(tiles["Saved path"].startsWith(home), tiles["Saved path"]);
    assert.ok(tiles["Saved path"].endsWith(`/${tiles.File}`));
    const written = readFileSync(tiles["Saved path"], "utf8");
    assert.match(written, /Pack the tent/);
    assert.match(written, /Book the ferry/);
    assert.equal(tiles.Notes, "2");
    const bytes = statSync(tiles["Saved path"]).size;
    assert.equal(tiles.Folders, `1 · ${(Math.round((bytes * 10) / 1024) / 10).toFixed(1)} KB`);
    await close();
  });

  test("a cropped avatar and a new display name show on the rail and survive a reload", journey, async () => {
    const { page, close } = await openPage();
    await openSettings(page);
    // A 600 × 300 picture, left half red and right half blue, made by the page itself.
    const png = await page.evaluate(() => {
      const canvas = document.createElement("canvas");
      canvas.width = 600;
      canvas.height = 300;
      const context = canvas.getContext("2d");
      context.fillStyle = "#ff0000";
      context.fillRect(0, 0, 300, 300);
      context.fillStyle = "#0000ff";
      context.fillRect(300, 0, 300, 300);
      return canvas.toDataURL("image/png").split(",")[1];
    });
    await page.locator("input[type=file]").setInputFiles({
      name: "me.png",
      mimeType: "image/png",
      buffer: Buffer.from(png, "base64"),
    });
    const dialog = page.getByRole("dialog", { name: "Crop Avatar" });
    const canvas = dialog.locator("canvas");
    await canvas.waitFor();
    // Shown at 400 × 200; drag the circle (radius 90) to the left edge: it then covers only red.
    const box = await canvas.boundingBox();
    assert.deepEqual([box.width, box.height], [400, 200]);
    await page.mouse.move(box.x + 200, box.y + 100);
    await page.mouse.down();
    await page.mouse.move(box.x - 300, box.y + 100, { steps: 4 });
    await page.mouse.up();
    await dialog.getByRole("button", { name: "Confirm" }).click();
    await dialog.waitFor({ state: "detached" });

    await page.getByRole("button", { name: "Edit Display Name" }).click();
    const name = page.getByPlaceholder("Enter a new display name");
    await name.fill("  Ada Lovelace  ");
    await name.press("Enter");

    await page.reload();
    await page.locator("aside").waitFor();
    const railAvatar = page.getByRole("navigation").locator("img");
    assert.equal(await railAvatar.getAttribute("alt"), "Ada Lovelace");
    const avatar = await railAvatar.evaluate(async (img) => {
      const picture = new Image();
      picture.src = img.src;
      await picture.decode();
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 256;
      const context = canvas.getContext("2d");
      context.drawImage(picture, 0, 0);
      const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data);
      return { src: img.src.slice(0, 22), size: [picture.naturalWidth, picture.naturalHeight], centre: at(128, 128), corner: at(2, 2) };
    });
    assert.deepEqual(avatar, { src: "data:image/png;base64,", size: [256, 256], centre: [255, 0, 0, 255], corner: [0, 0, 0, 0] });
    await openSettings(page);
    await page.getByText("Ada Lovelace", { exact: true }).waitFor();
    await close();
  });

  test("an 8000 × 8000 picture still gives a 256 × 256 avatar", journey, async () => {
    const { page, close } = await openPage();
    await openSettings(page);
    const png = await page.evaluate(() => {
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 8000;
      const context = canvas.getContext("2d");
      context.fillStyle = "#22c55e";
      context.fillRect(0, 0, 8000, 8000);
      return canvas.toDataURL("image/png").split(",")[1];
    });
    // The longest stretch the page's thread was busy while the picture was read, shown and cut.
    await page.evaluate(() => {
      window.__longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.__longestTask = Math.max(window.__longestTask, entry.duration);
      }).observe({ type: "longtask" });
    });
    await page.locator("input[type=file]").setInputFiles({ name: "big.png", mimeType: "image/png", buffer: Buffer.from(png, "base64") });
    const dialog = page.getByRole("dialog", { name: "Crop Avatar" });
    await dialog.locator("canvas").waitFor({ timeout: 30_000 });
    assert.deepEqual(await dialog.locator("canvas").evaluate((c) => [c.width, c.height]), [400, 400]);
    await dialog.getByRole("button", { name: "Confirm" }).click();
    await dialog.waitFor({ state: "detached" });
    const size = await page.getByRole("img", { name: "avatar" }).evaluate(async (img) => {
      await img.decode();
      return [img.naturalWidth, img.naturalHeight, img.src.length];
    });
    assert.deepEqual(size.slice(0, 2), [256, 256]);
    console.log(`8000 × 8000 picture: longest busy stretch ${Math.round(await page.evaluate(() => window.__longestTask))} ms, avatar ${size[2]} characters`);
    await close();
  });

  test("a changed secondary password is the one that verifies after a reload", journey, async () => {
    const { page, close } = await openPage();
    const passwordInput = (label) => page.getByLabel(label, { exact: true });
    await openSettings(page, "Secondary Password");
    await passwordInput("Current password").fill("2946");
    await page.getByRole("button", { name: "Next" }).click();
    // Letters never stay in the input.
    await passwordInput("New 4-digit password").fill("7z3x");
    assert.equal(await passwordInput("New 4-digit password").inputValue(), "73");
    await passwordInput("New 4-digit password").fill("7319");
    await passwordInput("Confirm new password").fill("7319");
    await page.getByRole("button", { name: "Save" }).click();
    await page.getByText("Secondary password updated.").waitFor();
    await row(page, "Secondary Password").waitFor();

    await page.reload();
    await page.locator("aside").waitFor();
    await openSettings(page, "Secondary Password");
    await passwordInput("Current password").fill("2946");
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("The current password is incorrect.").waitFor();
    await passwordInput("Current password").fill("7319");
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("Current password verified. You can now set a new password.").waitFor();
    await close();
  });

  test("the text size and the send key set on the page apply to the quick-save box", journey, async () => {
    const { page, close } = await openPage();
    await openSettings(page, "Feature Settings");
    await page.getByRole("button", { name: "Text Size 20px" }).click();
    await page.getByText("Send shortcut:").locator("xpath=..").getByRole("checkbox", { name: "Enter", exact: true }).click();
    await rail(page, "Snippets").click();
    const ws = workspace(page);
    assert.equal(await ws.quickSave.evaluate((box) => getComputedStyle(box).fontSize), "20px");
    await ws.quickSave.fill("first line");
    await ws.quickSave.press("Shift+Enter");
    await ws.quickSave.pressSequentially("second line");
    await ws.quickSave.press("Enter");
    await eventually(() => ws.quickSave.inputValue(), "");
    await eventually(() => ws.cardTexts(), ["first line\nsecond line"]);
    assert.equal(await ws.cards.first().locator("p").evaluate((p) => getComputedStyle(p).fontSize), "20px");
    await close();
  });

  test("screenshots of every settings page and dialog, in both themes and in Chinese and Japanese", journey, async () => {
    const { page, close } = await openPage();
    await workspace(page).saveSnippet("A note to export #demo");
    const shoot = async (name) => {
      await page.mouse.move(0, 0);
      await page.waitForTimeout(100);
      await page.screenshot({ path: join(outDir, `settings-${name}.png`) });
    };
    const openRow = (id) => page.locator(`[data-row="${id}"]`).click();
    const back = () => page.locator("main button").first().click();
    const picture = await page.evaluate(() => {
      const canvas = document.createElement("canvas");
      canvas.width = 640;
      canvas.height = 480;
      const context = canvas.getContext("2d");
      const gradient = context.createLinearGradient(0, 0, 640, 480);
      gradient.addColorStop(0, "#f59e0b");
      gradient.addColorStop(1, "#0ea5e9");
      context.fillStyle = gradient;
      context.fillRect(0, 0, 640, 480);
      return canvas.toDataURL("image/png").split(",")[1];
    });
    for (const [language, theme] of [
      ["en", "light"],
      ["en", "dark"],
      ["zh-CN", "light"],
      ["zh-CN", "dark"],
      ["ja-JP", "light"],
      ["ja-JP", "dark"],
    ]) {
      await page.evaluate((code) => localStorage.setItem("quillnest.language", code), language);
      await page.reload();
      await page.locator("aside").waitFor();
      await page.getByRole("navigation").getByRole("button").last().click();
      // Light, then Dark.
      await page.locator('[data-row="theme"] button').nth(theme === "dark" ? 1 : 0).click();
      const tag = `${language}-${theme}`;
      await shoot(`${tag}-root`);
      for (const id of ["features", "release-notes", "import", "export"]) {
        await openRow(id);
        if (id === "export") {
          await page.locator("main section button").first().click();
          await page.locator("main h3").waitFor();
        }
        await shoot(`${tag}-${id}`);
        await back();
      }
      await openRow("secondary-password");
      await page.locator("main input[type=password]").first().fill("2946");
      await page.locator("main form button[type=submit]").click();
      await page.locator("main input[type=password]").nth(2).waitFor();
      await page.locator("main input[type=password]").nth(1).fill("12");
      await page.locator("main form button[type=submit]").click();
      await page.locator("main [role=alert]").waitFor();
      await shoot(`${tag}-secondary-password`);
      await back();
      await page.locator('[data-row="display-name"] button').click();
      await shoot(`${tag}-nickname-dialog`);
      await page.locator("form button[type=button]").click();
      await page.locator("input[type=file]").setInputFiles({ name: "p.png", mimeType: "image/png", buffer: Buffer.from(picture, "base64") });
      await page.locator("[role=dialog] canvas").waitFor();
      await shoot(`${tag}-crop-dialog`);
      await page.locator("[role=dialog] button").first().click();
      await openRow("feedback");
      await shoot(`${tag}-toast`);
    }
    await close();
  });
});
