// Journeys through the archive, discovery and settings screens: the built page in Chromium on the
// real native core (the command harness), checked against what the harness then lists.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { findHarness, repoRoot } from "./lib/ipc.mjs";
import { serveDirectory } from "./lib/server.mjs";
import { openPage, sessions } from "./lib/session.mjs";
import { eventually, workspace } from "./lib/workspace.mjs";

const harnessBinary = findHarness();
const outDir = join(repoRoot, "e2e/out");
const journey = { timeout: 120_000 };

describe("archive, discovery and settings in the browser", { skip: harnessBinary ? false : "quillnest-ipc not built" }, () => {
  let server;
  const made = sessions(harnessBinary);

  before(async () => {
    mkdirSync(outDir, { recursive: true });
    server = await serveDirectory(join(repoRoot, "dist"));
  });

  after(async () => {
    await server?.close();
    await made.cleanup();
  });

  /** The native rows by content, as `list_snippets` answers now. */
  async function stored(session) {
    const answer = await session.harness.call("list_snippets", {});
    return Object.fromEntries(answer.ok.map((row) => [row.content, row]));
  }

  function screens(page) {
    const rail = (name) => page.locator("nav").first().getByRole("button", { name });
    const archiveCards = page.locator("[role=tabpanel] > div > div > ul > li");
    return {
      rail,
      archiveCards,
      archiveTexts: () => archiveCards.locator(":scope > p").allTextContents(),
      tab: (name) => page.getByRole("tab", { name }),
      async archiveAction(text, item) {
        const card = archiveCards.filter({ hasText: text });
        await card.getByRole("button", { name: "More actions" }).click();
        await card.getByRole("menuitem", { name: item, exact: true }).click();
        await card.waitFor({ state: "detached" });
      },
      async discoveryCounts() {
        const saved = await page.locator("nav[aria-label=Discovery] button").first().locator("span span").last().textContent();
        const cards = await page.locator("main .grid").first().locator("p.text-2xl").allTextContents();
        return [saved, ...cards];
      },
    };
  }

  test("archive, restore and purge notes, with the discovery counts following", journey, async () => {
    const session = made.fresh();
    const { chromium, page, errors } = await openPage(server.url, session);
    const ws = workspace(page);
    const ui = screens(page);
    for (const text of ["keep me", "archive then unarchive", "bin then purge", "archive, delete, restore"]) {
      await ws.saveSnippet(text);
    }
    await ws.menuAction("archive then unarchive", "Archive");
    await ws.menuAction("bin then purge", "Delete");
    await ws.menuAction("archive, delete, restore", "Archive");
    await eventually(() => ws.cardTexts(), ["keep me"]);

    await ui.rail("Discovery").click();
    await eventually(() => ui.discoveryCounts(), ["4 items saved", "1", "0", "0"]);

    await ui.rail(/^Archived/).click();
    await eventually(() => ui.archiveTexts(), ["archive, delete, restore", "archive then unarchive"]);
    await ui.archiveAction("archive then unarchive", "Unarchive");
    await page.getByRole("status").filter({ hasText: "Operation succeeded" }).waitFor();
    await ui.archiveAction("archive, delete, restore", "Delete");
    await ui.tab("Recycle Bin").click();
    await eventually(() => ui.archiveTexts(), ["archive, delete, restore", "bin then purge"]);
    await ui.archiveAction("bin then purge", "Delete Permanently");
    await ui.archiveAction("archive, delete, restore", "Restore");

    const rows = await stored(session);
    assert.deepEqual(Object.keys(rows).sort(), ["archive then unarchive", "archive, delete, restore", "keep me"]);
    for (const row of Object.values(rows)) {
      assert.deepEqual([row.is_archived, row.archived_at, row.deleted_at], [false, null, null], row.content);
    }

    await ui.rail("Discovery").click();
    await eventually(() => ui.discoveryCounts(), ["3 items saved", "3", "0", "0"]);
    await ui.rail("Snippets").click();
    await eventually(
      async () => (await ws.cardTexts()).sort(),
      ["archive then unarchive", "archive, delete, restore", "keep me"],
    );
    assert.deepEqual(errors, []);
    await chromium.close();
    await session.harness.stop();
  });

  test("the settings screen switches every screen's language and the theme", journey, async () => {
    const session = made.fresh();
    const { chromium, page, errors } = await openPage(server.url, session);
    const ui = screens(page);
    const warnings = [];
    page.on("console", (message) => message.type() === "warning" && warnings.push(message.text()));
    await ui.rail("Settings").click();
    // The shell refuses the version query under its access list: the built-in version stays.
    await page.getByText("0.2.0", { exact: true }).waitFor();
    await eventually(() => warnings.some((text) => text.startsWith("Failed to read app version")), true);

    await page.getByRole("button", { name: "Dark" }).click();
    const looks = () => page.evaluate(() => [document.documentElement.dataset.theme, getComputedStyle(document.body).backgroundColor]);
    await eventually(looks, ["dark", "rgb(11, 17, 32)"]);

    await page.getByRole("combobox", { name: "Language" }).selectOption("zh-CN");
    await page.getByRole("region", { name: "偏好设置" }).waitFor();
    await page.waitForTimeout(400);
    await page.screenshot({ path: join(outDir, "settings-zh-dark.png") });
    await eventually(
      () => page.locator("nav").first().getByRole("button").allTextContents(),
      ["片段", "发现", "归档/回收站", "设置"],
    );
    await ui.rail("片段").click();
    await page.getByPlaceholder("搜索片段...").waitFor();
    await ui.rail("发现").click();
    await page.getByText("我的知识库", { exact: true }).first().waitFor();
    await ui.rail("归档/回收站").click();
    await page.getByText("暂无归档片段").waitFor();

    await ui.rail("设置").click();
    await page.getByRole("button", { name: "浅色" }).click();
    await eventually(looks, ["light", "rgb(244, 248, 251)"]);
    await page.reload();
    await page.locator("aside").waitFor();
    // The language is kept, the theme is not.
    await eventually(looks, ["light", "rgb(244, 248, 251)"]);
    await page.getByPlaceholder("搜索片段...").waitFor();
    assert.deepEqual(errors, []);
    await chromium.close();
    await session.harness.stop();
  });
});
